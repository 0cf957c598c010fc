#include "host/session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "driver/demo.h"
#include "driver/options.h"
#include "host/capture/frame_log.h"
#include "host/capture/run_output.h"
#include "host/capture/screenshots.h"
#include "host/data_directory.h"
#include "host/dos_prompt.h"
#include "host/front_end.h"
#include "host/key_script.h"
#include "host/sound/audio_session.h"
#include "host/terminal/ansi_text.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "runtime/run_state.h"

namespace hollomer {
namespace {

// A headless run that polls an empty keyboard this often without a retrace in between is
// waiting for a key that will never come.
constexpr int64_t idle_key_polls_limit = 200000;

// Keys the demo gets when its keyboard is empty: the scripted list, one at a time.
struct KeyFeed {
    std::vector<KeyPress> scripted;
    size_t next = 0;
    bool given = false;                   // --keys was given
    int64_t idle_polls = 0;               // empty polls since the last retrace
};

struct Session {
    Machine& m = pc();
    std::unique_ptr<FrontEnd> front_end;  // nullptr: headless
    bool headless = false;
    std::vector<RunOutput> outputs;
    KeyFeed keys;
    std::string last_printed_line;
    std::vector<PrintedText> printed;     // kept for the usage text only
    std::string last_scene;
    std::chrono::steady_clock::time_point last_present{};
    std::vector<std::string> problems;
};

// The outputs that record the display. False (said why) when one cannot be written.
bool open_display_outputs(const HostOptions& options, std::vector<RunOutput>& outputs) {
    if (options.frame_log) {
        std::string error;
        auto log = open_frame_log(*options.frame_log, error);
        if (!log) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*log));
    }
    if (!options.screenshots.empty()) outputs.push_back(screenshot_output(options.screenshots));
    return true;
}

bool read_key_script(const HostOptions& options, KeyFeed& feed) {
    if (!options.keys) return true;
    std::string error;
    auto keys = parse_key_list(*options.keys, error);
    if (!keys) {
        std::cerr << "hollomer: " << error << "\n";
        return false;
    }
    feed.scripted = std::move(*keys);
    feed.given = true;
    return true;
}

// The emulated PC as the program finds it: the DOS prompt on the screen, the directory and
// the command tail it was started with.
void power_on(const ParsedCommandLine& command_line, bool headless) {
    reset_machine(headless ? TimeSource::virtual_time : TimeSource::real_time);
    reset_run_state();
    reset_music();
    set_dos_directory(choose_demo_directory(command_line.host));
    set_command_tail(command_line.tail);
    write_dos_prompt_screen(pc(), command_line.tail);
}

// Between retraces (a frame that does not wait for one, a screen waiting for a key) the front
// end is shown at about the display's rate; true when it was shown now.
bool present_if_due(Session& s) {
    const auto now = std::chrono::steady_clock::now();
    if (now - s.last_present < std::chrono::milliseconds(14)) return false;
    s.last_present = now;
    s.front_end->present(s.m);
    return true;
}

void on_retrace(Session& s) {
    s.keys.idle_polls = 0;
    for (auto& output : s.outputs)
        if (output.on_retrace) output.on_retrace(s.m);
    if (s.front_end) {
        s.front_end->present(s.m);
        s.last_present = std::chrono::steady_clock::now();
        s.front_end->poll_input(s.m);
    }
}

void on_scene_start(Session& s, const char* name) {
    s.last_scene = name;
    for (auto& output : s.outputs)
        if (output.on_scene_start) output.on_scene_start(s.m, name);
}

void on_key_poll_empty(Session& s) {
    Machine& m = s.m;
    KeyFeed& keys = s.keys;
    if (s.front_end) {
        // A screen waiting for a key makes no retrace waits: show what it drew (the
        // configuration menus) at about the frame rate, and do not spin the CPU.
        present_if_due(s);
        s.front_end->poll_input(m);
        if (m.keys.empty() && keys.next >= keys.scripted.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m.keys.empty()) return;
    if (keys.next < keys.scripted.size()) {
        m.keys.push_back(keys.scripted[keys.next++]);
        return;
    }
    if (s.headless && ++keys.idle_polls > idle_key_polls_limit) {
        std::cerr << "hollomer: the demo is waiting for a key, and "
                  << (keys.given ? "--keys gives no more keys"
                                 : "a headless run has no keyboard (give --keys or -noconfig)")
                  << "\n";
        end_program(2);
    }
}

void attach_hooks(Session& s, bool usage_only) {
    HostHooks& hooks = s.m.hooks;
    hooks.on_retrace = [&s] { on_retrace(s); };
    // A frame that does not wait for the retrace still reaches the screen, as it would on a
    // real display: the music reads the timer every frame, and whatever stands in video memory
    // then is shown at about the display's rate (and the keyboard is read, so Ctrl+C works).
    if (s.front_end)
        hooks.on_tick_read = [&s] {
            if (present_if_due(s)) s.front_end->poll_input(s.m);
        };
    hooks.on_scene_start = [&s](const char* name) { on_scene_start(s, name); };
    hooks.on_key_poll_empty = [&s] { on_key_poll_empty(s); };
    hooks.on_print_line = [&s](const std::string& line) { s.last_printed_line = line; };
    if (usage_only)
        hooks.on_print = [&s](std::string_view text, uint8_t attribute, bool line_end) {
            s.printed.push_back({std::string(text), attribute, line_end});
        };
}

// The demo's exit status.
int run_demo() {
    try {
        demo_main();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}

// The end text stays on the terminal after the program has returned to the shell, with the
// cursor where the end screen left it.
void leave_text_screen_on_terminal(const Machine& m) {
    std::string text = text_cells_to_ansi(std::span<const uint8_t>(m.text.data(), 4000), text_columns,
                                          text_rows, m.console.cursor_row, m.console.cursor_column);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Completes the outputs and says how the run went: notices first, then the demo's last line
// when it stopped with a message, then the usage or end text where it belongs.
void finish_session(Session& s, AudioSession& audio, int status, bool usage_only) {
    dos_close(run_state().archive);
    finish_audio_session(audio, s.problems);
    // The front end gives the terminal back first, so that what follows stays on the screen.
    if (s.front_end) s.front_end->close(s.m, status);
    for (auto& output : s.outputs)
        if (output.finish) output.finish(s.problems);
    // The end text comes last, so that it stays where the shell's prompt follows.
    for (const auto& problem : s.problems) std::cerr << "hollomer: " << problem << "\n";
    if (status == 1 && !s.last_printed_line.empty()) std::cerr << s.last_printed_line << "\n";
    std::cerr << std::flush;
    if (usage_only && status == 0)
        std::cout << printed_text_to_terminal(s.printed, ::isatty(1)) << std::flush;
    if (status == 0 && s.last_scene == "end_screen" && s.m.mode == DisplayMode::text && ::isatty(1))
        leave_text_screen_on_terminal(s.m);
}

}  // namespace

int run_session(const ParsedCommandLine& command_line) {
    const HostOptions& options = command_line.host;
    // The usage text goes to standard output; no window is opened for it.
    const bool usage_only = usage_requested(prepare_command_line(command_line.tail));

    // Mistakes in the host's own outputs are reported before any window or terminal is taken.
    Session s;
    if (!open_display_outputs(options, s.outputs) || !read_key_script(options, s.keys)) return 1;
    FrontEndChoice choice = choose_front_end(options, usage_only);
    if (choice.failed) return 1;
    s.front_end = std::move(choice.front_end);
    s.headless = !s.front_end;

    power_on(command_line, s.headless);
    std::string audio_error;
    std::vector<std::string> audio_notices;
    AudioSessionPtr audio = start_audio_session(options, !s.headless, audio_notices, audio_error);
    if (!audio) {
        std::cerr << "hollomer: " << audio_error << "\n";
        return 1;
    }
    // A line on a terminal that shows the demo would be drawn over; it waits for the end.
    for (auto& notice : audio_notices) {
        if (s.front_end && s.front_end->name == "terminal") s.problems.push_back(notice);
        else std::cerr << "hollomer: " << notice << "\n";
    }

    attach_hooks(s, usage_only);
    const int status = run_demo();
    finish_session(s, *audio, status, usage_only);
    return status;
}

}  // namespace hollomer
