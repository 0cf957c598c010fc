// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the session's front end: shown at every retrace (and by the session about
// every frame while the demo waits for a key), keys pumped at every retrace and whenever the
// demo finds the keyboard empty.
#include <csignal>
#include <iostream>
#include <memory>
#include <utility>

#include "host/front_end.h"
#include "host/window/sdl_window.h"
#include "host/window/window_display_lost.h"
#include "host/stop_signals.h"
#include "platform/clock.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

struct WindowSession {
    SdlWindow window;
    FrontEnd* front_end = nullptr;   // for the session's capture callbacks
    bool holds_signals = false;      // this window holds the stop signals' handlers
};

void take_capture_keys(WindowSession& s, const Machine& m) {
    SdlWindow& w = s.window;
    for (; w.screenshot_keys > 0; --w.screenshot_keys)
        if (s.front_end->on_screenshot_key) {
            const PictureRect picture = sdl_window_picture(w);
            s.front_end->on_screenshot_key(m, picture.width, picture.height);
        }
    for (; w.record_keys > 0; --w.record_keys)
        if (s.front_end->on_record_key) s.front_end->on_record_key(m);
}

[[noreturn]] void stop(int signal_number) {
    std::cerr << "hollomer: " << stop_signal_word(signal_number) << "\n";
    end_program(stop_signal_status(signal_number));
}

void stop_if_asked() {
    if (int signal_number = pending_stop_signal()) stop(signal_number);
    // As a hang-up: nobody is left to watch.
    if (display_connection_lost()) {
        std::cerr << "hollomer: the window's display went away\n";
        end_program(stop_signal_status(SIGHUP));
    }
}

}  // namespace

std::unique_ptr<FrontEnd> open_window_front_end(const HostOptions& options, std::string& why_not) {
    auto session = std::make_shared<WindowSession>();
    SdlWindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.renderer = options.renderer;
    settings.fit = options.scaling == WindowScaling::fit;
    if (!sdl_window_open(session->window, settings, why_not)) return nullptr;
    if (!session->window.notice.empty()) std::cerr << "hollomer: " << session->window.notice << "\n";
    watch_display_connection(session->window.window);
    // (a signal noted before the window opened is not forgotten: the next look at it ends the run)
    catch_stop_signals();
    session->holds_signals = true;

    auto front_end = std::make_unique<FrontEnd>();
    session->front_end = front_end.get();
    front_end->name = "window";
    front_end->capture_keys = true;
    front_end->record_keys = true;
    front_end->present = [session](const Machine& m) {
        stop_if_asked();
        sdl_window_present(session->window, m, retrace_number_at(m.clock.now_us));
    };
    front_end->poll_input = [session](Machine& m) {
        stop_if_asked();
        // While the demo waits for a key no retrace passes; the clock still follows the wall
        // clock here, so that the cursor and blinking text keep the VGA's rhythm.
        clock_now(m.clock);
        announce_retrace_starts(m);
        switch (sdl_window_pump(session->window, m, retrace_number_at(m.clock.now_us))) {
            case WindowRequest::close: end_program(0);
            case WindowRequest::interrupt: stop(SIGINT);
            case WindowRequest::none: break;
        }
        take_capture_keys(*session, m);
        stop_if_asked();
    };
    front_end->show_status = [session](const std::string& status) { sdl_window_set_status(session->window, status); };
    front_end->show_feedback = [session](const Feedback& feedback) { sdl_window_set_feedback(session->window, feedback); };
    front_end->toggle_scaling = [session] {
        const Machine& m = pc();
        sdl_window_set_fit(session->window, m, retrace_number_at(m.clock.now_us), !session->window.fit);
        return session->window.fit;
    };
    front_end->close = [session](const Machine&, int) {
        // A window whose display is gone cannot be closed (SDL would wait for the server's
        // word for ever); the program's end takes it.
        if (!display_connection_lost()) sdl_window_close(session->window);
        if (std::exchange(session->holds_signals, false)) restore_stop_signals();
    };
    return front_end;
}

}  // namespace hollomer
