// The window as the session's front end: shown at every retrace, keys pumped at every retrace
// and whenever the demo finds the keyboard empty.
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>

#include "host/front_end.h"
#include "host/sdl_window.h"
#include "host/stop_signals.h"
#include "platform/clock.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

using WallClock = std::chrono::steady_clock;

// The demo polls the keyboard in a busy loop on the configuration screen; from the third poll
// without a retrace in between, each poll rests this long so as not to burn a core.
constexpr auto busy_poll_rest = std::chrono::milliseconds(1);
constexpr int polls_before_resting = 2;
const auto frame_period = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / retrace_hz));

struct WindowSession {
    SdlWindow window;
    int polls_since_present = 0;
    WallClock::time_point last_shown{};
};

[[noreturn]] void stop(int signal_number) {
    std::cerr << "hollomer: " << (signal_number == SIGTERM ? "terminated" : "interrupted") << "\n";
    end_program(stop_signal_status(signal_number));
}

void stop_if_asked() {
    if (int signal_number = pending_stop_signal()) stop(signal_number);
}

void show(WindowSession& s, const Machine& m, int64_t retrace) {
    sdl_window_present(s.window, m, retrace);
    s.last_shown = WallClock::now();
}

}  // namespace

std::unique_ptr<FrontEnd> open_window_front_end(const HostOptions& options, std::string& why_not) {
    auto session = std::make_shared<WindowSession>();
    SdlWindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    if (!sdl_window_open(session->window, settings, why_not)) return nullptr;
    clear_stop_signal();
    catch_stop_signals();

    auto front_end = std::make_unique<FrontEnd>();
    front_end->name = "window";
    front_end->present = [session](const Machine& m) {
        stop_if_asked();
        show(*session, m, retrace_number_at(m.clock.now_us));
        session->polls_since_present = 0;
    };
    front_end->poll_input = [session](Machine& m) {
        stop_if_asked();
        if (++session->polls_since_present > polls_before_resting) {
            std::this_thread::sleep_for(busy_poll_rest);
            // The demo draws between its key polls without waiting for a retrace; the VGA
            // would show that at its next frame, so the window does too.
            if (WallClock::now() - session->last_shown >= frame_period)
                show(*session, m, retrace_number_at(clock_now(m.clock)));
        }
        switch (sdl_window_pump(session->window, m, retrace_number_at(m.clock.now_us))) {
            case WindowRequest::close: end_program(0);
            case WindowRequest::interrupt: stop(SIGINT);
            case WindowRequest::none: break;
        }
        stop_if_asked();
    };
    front_end->close = [session](const Machine&, int) {
        sdl_window_close(session->window);
        restore_stop_signals();
    };
    return front_end;
}

}  // namespace hollomer
