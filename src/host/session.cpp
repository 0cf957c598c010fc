#include "host/session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
#include "host/stop_signals.h"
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
    std::vector<std::string> problems;    // lines for the end of the run
    uint16_t mpu_base = 0x330;            // where the emulated MPU-401 answers
};

// A line about the run that does not stop it. A terminal that shows the demo would draw over
// it, so there it waits for the end.
void notice(Session& s, const std::string& line) {
    if (s.front_end && s.front_end->name == "terminal") s.problems.push_back(line);
    else std::cerr << "hollomer: " << line << "\n";
}

// Words of the demo's command tail that it reads as none of its options: passed on as they
// are (the demo ignores them), but said, so that a misspelt one is seen.
void report_unknown_demo_words(const std::string& tail) {
    std::vector<std::string> words;
    for (size_t at = 0; at < tail.size();) {
        const size_t end = std::min(tail.find(' ', at), tail.size());
        if (end > at) words.push_back(tail.substr(at, end - at));
        at = end + 1;
    }
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        const DemoWordReading reading = read_demo_word(word, k + 1 < words.size());
        if (reading.known) continue;
        std::string line = reading.found.empty()
                               ? "the demo ignores '" + word + "'"
                               : "the demo does not know '" + word + "'; it reads the '" + reading.found + "' in it";
        // A host option written with one dash.
        if (reading.found.empty() && word.size() > 1 && word[0] == '-')
            if (auto close = closest_host_option(std::string_view(word).substr(1, word.find('=') - 1)))
                line += " (did you mean '--" + std::string(*close) + "'?)";
        std::cerr << "hollomer: " << line << "\n";
    }
}

// The archive as the program will find it: a missing, empty, unreadable or damaged one is
// said in one line now, before any window opens or any file is made.
bool archive_usable(const HostOptions& options, const std::string& directory) {
    if (const std::string fault = demo_directory_fault(options); !fault.empty()) {
        std::cerr << "hollomer: " << fault << "\n";
        return false;
    }
    set_dos_directory(directory);
    DosFile archive;
    const std::string fault = open_demo_archive(archive);
    dos_close(archive);
    if (fault.empty()) return true;
    std::cerr << "hollomer: " << fault << "\n";
    return false;
}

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
    if (!options.screenshots.empty()) {
        std::string error;
        auto shots = screenshot_output(options.screenshots, error);
        if (!shots) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*shots));
    }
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
void power_on(const ParsedCommandLine& command_line, const std::string& directory, bool headless) {
    reset_machine(headless ? TimeSource::virtual_time : TimeSource::real_time);
    reset_run_state();
    reset_music();
    set_dos_directory(directory);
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

// A headless run stopped by SIGINT or SIGTERM ends as a window's does: the outputs are
// completed with what the run made so far.
void stop_if_signalled(Session& s) {
    if (!s.headless) return;
    if (const int signal_number = pending_stop_signal()) {
        std::cerr << "hollomer: " << (signal_number == SIGTERM ? "terminated" : "interrupted") << "\n";
        end_program(stop_signal_status(signal_number));
    }
}

void on_retrace(Session& s) {
    stop_if_signalled(s);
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
    // The demo has chosen its music device by the first scene. An MPU-401 where none answers
    // plays silently, as it would on a PC without one there; said, with the way to move ours.
    const DemoOptions& demo = run_state().options;
    if (s.last_scene.empty() && demo.output_kind == MusicOutputKind::mpu401 && demo.output_port != s.mpu_base) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "nothing answers at %x, so the MIDI music is silent (the emulated MPU-401 is at %x; "
                      "--mpu-base=%x moves it)",
                      unsigned{demo.output_port}, unsigned{s.mpu_base}, unsigned{demo.output_port});
        notice(s, line);
    }
    s.last_scene = name;
    for (auto& output : s.outputs)
        if (output.on_scene_start) output.on_scene_start(s.m, name);
}

void on_key_poll_empty(Session& s) {
    stop_if_signalled(s);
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
    else
        hooks.on_tick_read = [&s] { stop_if_signalled(s); };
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
// when it stopped with a message, then the usage or end text where it belongs. Returns the
// exit status: the demo's, or 1 when it ended well but an output could not be written.
int finish_session(Session& s, AudioSession& audio, int status, bool usage_only) {
    dos_close(run_state().archive);
    bool files_complete = finish_audio_session(audio, s.problems);
    // The front end gives the terminal back first, so that what follows stays on the screen.
    if (s.front_end) s.front_end->close(s.m, status);
    for (auto& output : s.outputs) {
        const size_t before = s.problems.size();
        if (output.finish) output.finish(s.problems);
        if (s.problems.size() != before) files_complete = false;
    }
    if (s.headless) restore_stop_signals();
    // The end text comes last, so that it stays where the shell's prompt follows.
    for (const auto& problem : s.problems) std::cerr << "hollomer: " << problem << "\n";
    if (status == 1 && !s.last_printed_line.empty()) std::cerr << "hollomer: " << s.last_printed_line << "\n";
    std::cerr << std::flush;
    if (usage_only && status == 0)
        std::cout << printed_text_to_terminal(s.printed, ::isatty(1)) << std::flush;
    if (status == 0 && s.last_scene == "end_screen" && s.m.mode == DisplayMode::text && ::isatty(1))
        leave_text_screen_on_terminal(s.m);
    return status == 0 && !files_complete ? 1 : status;
}

}  // namespace

int run_session(const ParsedCommandLine& command_line) {
    const HostOptions& options = command_line.host;
    // The usage text goes to standard output; no window is opened for it.
    const bool usage_only = usage_requested(prepare_command_line(command_line.tail));
    if (!usage_only) report_unknown_demo_words(command_line.tail);

    // Mistakes are reported before any window or terminal is taken, and the outputs are made
    // (as .part files) only once everything else is known to be right, so that a run that
    // cannot start leaves every file as it was.
    Session s;
    s.mpu_base = options.mpu_base;
    const std::string directory = choose_demo_directory(options);
    if (!read_key_script(options, s.keys) || !archive_usable(options, directory)) return 1;
    SoundFiles sound_files;
    std::string error;
    if (!open_display_outputs(options, s.outputs)) return 1;
    if (!open_sound_files(options, sound_files, error)) {
        std::cerr << "hollomer: " << error << "\n";
        return 1;
    }
    FrontEndChoice choice = choose_front_end(options, usage_only);
    if (choice.failed) return 1;
    s.front_end = std::move(choice.front_end);
    s.headless = !s.front_end;

    power_on(command_line, directory, s.headless);
    std::vector<std::string> audio_notices;
    AudioSessionPtr audio = start_audio_session(options, !s.headless, std::move(sound_files), audio_notices, error);
    if (!audio) {
        std::cerr << "hollomer: " << error << "\n";
        return 1;
    }
    for (auto& line : audio_notices) notice(s, line);

    if (s.headless) {
        clear_stop_signal();
        catch_stop_signals();
    }
    attach_hooks(s, usage_only);
    const int status = run_demo();
    return finish_session(s, *audio, status, usage_only);
}

}  // namespace hollomer
