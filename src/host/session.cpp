#include "host/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "driver/demo.h"
#include "driver/options.h"
#include "driver/run_state.h"
#include "host/ansi_text.h"
#include "host/audio_session.h"
#include "host/display_capture.h"
#include "host/dos_prompt.h"
#include "host/front_end.h"
#include "host/key_script.h"
#include "host/png_file.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

constexpr const char* archive_name = "HOLLOMER.BIN";
// A headless run that polls an empty keyboard this often without a retrace in between is
// waiting for a key that will never come.
constexpr int64_t idle_key_polls_limit = 200000;

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The data directory of an installed copy: where it was configured to go, or beside the
// executable's bin/ when the installation was moved to another prefix.
std::vector<std::string> installed_data_directories() {
    std::vector<std::string> dirs = {HOLLOMER_DATA_DIR};
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        auto slash = path.rfind('/');
        if (slash != std::string::npos) dirs.push_back(path.substr(0, slash) + "/../share/hollomer");
    }
    return dirs;
}

std::string choose_directory(const HostOptions& options) {
    if (options.dir) return *options.dir;
    if (file_exists(archive_name)) return ".";
    for (const auto& installed : installed_data_directories())
        if (file_exists(installed + "/" + archive_name)) return installed;
    return ".";
}

struct SessionOutputs {
    std::ofstream frame_log;
    std::map<int64_t, std::vector<std::string>> screenshots;
    std::vector<KeyPress> scripted_keys;
    size_t next_scripted_key = 0;
    bool keys_scripted = false;
    int64_t idle_key_polls = 0;
    std::string last_printed_line;
    std::vector<PrintedText> printed;     // kept for the usage text only
    std::string last_scene;
    std::chrono::steady_clock::time_point last_present{};
    std::vector<std::string> problems;
};

// Between retraces (a frame that does not wait for one, a screen waiting for a key) the front
// end is shown at about the display's rate; true when it was shown now.
bool present_if_due(SessionOutputs& out, FrontEnd& front_end, const Machine& m) {
    const auto now = std::chrono::steady_clock::now();
    if (now - out.last_present < std::chrono::milliseconds(14)) return false;
    out.last_present = now;
    front_end.present(m);
    return true;
}

void save_screenshots(SessionOutputs& out, const Machine& m) {
    auto it = out.screenshots.find(m.clock.retraces);
    if (it == out.screenshots.end()) return;
    RenderedPicture picture = render_display(m);
    for (const auto& path : it->second) {
        std::string error;
        if (!write_png_rgb24(path, picture.width, picture.height, picture.rgb, error))
            out.problems.push_back("screenshot: " + error);
    }
    out.screenshots.erase(it);
}

// The end text stays on the terminal after the program has returned to the shell, with the
// cursor where the end screen left it.
void leave_text_screen_on_terminal(const Machine& m) {
    std::string text = text_cells_to_ansi(std::span<const uint8_t>(m.text.data(), 4000), text_columns,
                                          text_rows, m.console.cursor_row, m.console.cursor_column);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int run_session(const ParsedCommandLine& command_line) {
    const HostOptions& options = command_line.host;
    SessionOutputs out;
    // The usage text goes to standard output; no window is opened for it.
    const bool usage_only = usage_requested(prepare_command_line(command_line.tail));

    // Mistakes in the host's own outputs are reported before any window or terminal is taken.
    if (options.frame_log) {
        out.frame_log.open(*options.frame_log, std::ios::out | std::ios::trunc);
        if (!out.frame_log) {
            std::cerr << "hollomer: cannot write the frame log " << *options.frame_log << "\n";
            return 1;
        }
    }
    for (const auto& shot : options.screenshots) out.screenshots[shot.retrace].push_back(shot.path);
    if (options.keys) {
        std::string error;
        auto keys = parse_key_list(*options.keys, error);
        if (!keys) {
            std::cerr << "hollomer: " << error << "\n";
            return 1;
        }
        out.scripted_keys = std::move(*keys);
        out.keys_scripted = true;
    }

    std::unique_ptr<FrontEnd> front_end;
    const FrontEndKind kind = usage_only ? FrontEndKind::headless : options.front_end;
    std::string why_no_window, why_no_terminal;
    if (kind == FrontEndKind::window || kind == FrontEndKind::automatic) {
        front_end = open_window_front_end(options, why_no_window);
        if (!front_end && kind == FrontEndKind::window) {
            std::cerr << "hollomer: cannot open a window: " << why_no_window << "\n";
            return 1;
        }
    }
    // Without a window, the terminal we were started from shows the demo.
    if (!front_end && (kind == FrontEndKind::terminal || kind == FrontEndKind::automatic)) {
        front_end = open_terminal_front_end(options, why_no_terminal);
        if (!front_end && kind == FrontEndKind::terminal) {
            std::cerr << "hollomer: cannot play in the terminal: " << why_no_terminal << "\n";
            return 1;
        }
    }
    if (!front_end && kind == FrontEndKind::automatic)
        std::cerr << "hollomer: no display available (" << why_no_window << "; " << why_no_terminal
                  << "); running headless\n";
    const bool headless = !front_end;

    reset_machine(headless ? TimeSource::virtual_time : TimeSource::real_time);
    reset_run_state();
    reset_music();
    set_dos_directory(choose_directory(options));
    set_command_tail(command_line.tail);
    Machine& m = pc();
    write_dos_prompt_screen(m, command_line.tail);
    std::string audio_error;
    std::vector<std::string> audio_notices;
    AudioSessionPtr audio = start_audio_session(options, !headless, audio_notices, audio_error);
    if (!audio) {
        std::cerr << "hollomer: " << audio_error << "\n";
        return 1;
    }
    // A line on a terminal that shows the demo would be drawn over; it waits for the end.
    for (auto& notice : audio_notices) {
        if (front_end && front_end->name == "terminal") out.problems.push_back(notice);
        else std::cerr << "hollomer: " << notice << "\n";
    }

    m.hooks.on_retrace = [&] {
        out.idle_key_polls = 0;
        if (out.frame_log.is_open())
            out.frame_log << m.clock.retraces << ' ' << display_mode_name(m) << ' ' << display_sha256(m)
                          << '\n';
        if (!out.screenshots.empty()) save_screenshots(out, m);
        if (front_end) {
            front_end->present(m);
            out.last_present = std::chrono::steady_clock::now();
            front_end->poll_input(m);
        }
    };
    // A frame that does not wait for the retrace still reaches the screen, as it would on a
    // real display: the music reads the timer every frame, and whatever stands in video memory
    // then is shown at about the display's rate (and the keyboard is read, so Ctrl+C works).
    if (front_end)
        m.hooks.on_tick_read = [&] {
            if (present_if_due(out, *front_end, m)) front_end->poll_input(m);
        };
    m.hooks.on_scene_start = [&](const char* name) {
        out.last_scene = name;
        if (out.frame_log.is_open())
            out.frame_log << "scene " << name << ' ' << m.clock.retraces << ' ' << read_tick_counter()
                          << '\n';
    };
    m.hooks.on_key_poll_empty = [&] {
        if (front_end) {
            // A screen waiting for a key makes no retrace waits: show what it drew (the
            // configuration menus) at about the frame rate, and do not spin the CPU.
            present_if_due(out, *front_end, m);
            front_end->poll_input(m);
            if (m.keys.empty() && out.next_scripted_key >= out.scripted_keys.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!m.keys.empty()) return;
        if (out.next_scripted_key < out.scripted_keys.size()) {
            m.keys.push_back(out.scripted_keys[out.next_scripted_key++]);
            return;
        }
        if (headless && ++out.idle_key_polls > idle_key_polls_limit) {
            std::cerr << "hollomer: the demo is waiting for a key, and "
                      << (out.keys_scripted ? "--keys gives no more keys"
                                            : "a headless run has no keyboard (give --keys or -noconfig)")
                      << "\n";
            end_program(2);
        }
    };
    m.hooks.on_print_line = [&](const std::string& line) { out.last_printed_line = line; };
    if (usage_only)
        m.hooks.on_print = [&](std::string_view text, uint8_t attribute, bool line_end) {
            out.printed.push_back({std::string(text), attribute, line_end});
        };

    int status = 0;
    try {
        demo_main();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    dos_close(run_state().archive);
    finish_audio_session(*audio, out.problems);
    // The front end gives the terminal back first, so that what follows stays on the screen.
    if (front_end) front_end->close(m, status);
    if (out.frame_log.is_open()) {
        out.frame_log.flush();
        if (!out.frame_log) out.problems.push_back("the frame log could not be written completely");
    }
    for (const auto& [retrace, paths] : out.screenshots)
        for (const auto& path : paths)
            out.problems.push_back("screenshot " + path + ": the run ended before retrace " +
                                   std::to_string(retrace));
    // Notices first: the end text comes last, so that it stays where the shell's prompt follows.
    for (const auto& problem : out.problems) std::cerr << "hollomer: " << problem << "\n";
    if (status == 1 && !out.last_printed_line.empty()) std::cerr << out.last_printed_line << "\n";
    std::cerr << std::flush;
    if (usage_only && status == 0)
        std::cout << printed_text_to_terminal(out.printed, ::isatty(1)) << std::flush;
    if (status == 0 && out.last_scene == "end_screen" && m.mode == DisplayMode::text && ::isatty(1))
        leave_text_screen_on_terminal(m);
    return status;
}

}  // namespace hollomer
