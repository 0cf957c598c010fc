// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/session.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <deque>
#include <iostream>
#include <thread>
#include <utility>

#include "driver/demo.h"
#include "driver/options.h"
#include "host/capture/frame_log.h"
#include "host/capture/run_output.h"
#include "host/capture/key_capture.h"
#include "host/capture/screenshots.h"
#include "host/capture/video_output.h"
#include "host/data_directory.h"
#include "host/dos_prompt.h"
#include "host/front_end.h"
#include "host/key_script.h"
#include "host/stop_signals.h"
#include "host/seek_target.h"
#include "host/sound/audio_session.h"
#include "host/viewer_keys.h"
#include "host/terminal/ansi_text.h"
#include "music/music.h"
#include "platform/clock.h"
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

// Near a scene's start (1.5 s), Page Up goes to the scene before.
constexpr int64_t scene_back_retraces = 105;
constexpr int volume_step = 10;
// While paused, a front end takes the next scripted key after this long.
constexpr auto paused_key_delay = std::chrono::seconds(1);

// Keys from the scripted list: the demo takes them as it reads the keyboard, the viewer at
// retraces during the show.
struct KeyFeed {
    std::vector<ScriptedKey> scripted;
    size_t next = 0;
    bool given = false;                   // --keys was given
    int64_t idle_polls = 0;               // empty polls since the last retrace
};

// What shaped a run before its show began, so that a seek can play it again exactly: the keys
// the demo was given (the configuration screen's choices) and the speed test's clock.
struct Replay {
    std::vector<KeyPress> keys;
    size_t next_key = 0;
    std::vector<float> clock_readings;
    size_t next_reading = 0;
};

// The viewer's side of the show.
struct Viewer {
    int scene = -1;                       // index of the scene playing; -1 before the show
    int64_t scene_start_retrace = 0;
    int volume = 100;
    bool muted = false;
    bool paused = false;
    bool seeking_said = false;            // the status says "seeking"                  // the show is paused (or a seek made while paused is on its way)
    std::optional<SeekTarget> catching_up;  // a seek on its way there
    bool hurrying = false;                // the end screen finishing unseen
    std::chrono::steady_clock::time_point status_until{};  // when a flashed status goes
    std::vector<KeyPress> held_keys;      // viewer keys typed while it catches up
    std::chrono::steady_clock::time_point last_responsive{};
};

// Thrown from the hooks to leave the run for a seek.
struct SeekRequest {
    SeekTarget target;
};

struct Session {
    Machine& m = pc();
    std::unique_ptr<FrontEnd> front_end;  // nullptr: headless
    bool headless = false;
    std::vector<RunOutput> outputs;
    KeyFeed keys;
    Replay replay;
    Viewer viewer;
    AudioSession* audio = nullptr;
    bool writing_outputs = false;         // the outputs are being told of a scene's start
    std::string last_printed_line;
    std::vector<PrintedText> printed;     // kept for the usage text only
    std::string last_scene;
    std::chrono::steady_clock::time_point last_present{};
    std::vector<std::string> problems;    // lines for the end of the run
    uint16_t mpu_base = 0x330;            // where the emulated MPU-401 answers
};

// The outputs that take the display at moments of the heard time line (the video).
void tell_display_time(Session& s, int64_t retrace, int64_t run_us) {
    if (s.viewer.catching_up || !s.audio) return;
    const int64_t heard_us = heard_time_us(*s.audio, run_us);
    for (auto& output : s.outputs)
        if (output.on_display_time) output.on_display_time(s.m, retrace, heard_us);
}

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

// Two outputs of one name would write over each other, and an output named like the archive
// would replace what the run reads. Said in one line; the run does not start.
bool outputs_apart(const HostOptions& options, const std::string& directory) {
    std::vector<std::pair<std::string, std::string>> named;   // option, file
    if (options.frame_log) named.emplace_back("--frame-log", *options.frame_log);
    for (const auto& shot : options.screenshots) named.emplace_back("--screenshot", shot.path);
    if (options.wav) named.emplace_back("--wav", *options.wav);
    if (options.midi_file) named.emplace_back("--midi-file", *options.midi_file);
    if (options.port_log) named.emplace_back("--port-log", *options.port_log);
    if (options.video) named.emplace_back("--video", *options.video);
    auto same_file = [](const std::string& a, const std::string& b) {
        std::error_code ec;
        const auto full = [&ec](const std::string& path) {
            return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
        };
        return full(a) == full(b);
    };
    const std::string archive = directory + "/HOLLOMER.BIN";
    for (size_t i = 0; i < named.size(); ++i) {
        if (same_file(named[i].second, archive)) {
            std::cerr << "hollomer: " << named[i].first << "=" << named[i].second
                      << " names the archive the demo reads\n";
            return false;
        }
        for (size_t j = 0; j < i; ++j)
            if (same_file(named[i].second, named[j].second)) {
                std::cerr << "hollomer: " << named[j].first << " and " << named[i].first << " both write "
                          << named[i].second << "\n";
                return false;
            }
    }
    return true;
}

// The archive as the program will find it: a missing, empty, unreadable or damaged one is
// said now (a missing one with where it was looked for), before any window opens or any file
// is made.
bool archive_usable(const DemoDirectory& directory) {
    const std::vector<std::string> faults = demo_archive_faults(directory);
    for (const std::string& line : faults) std::cerr << "hollomer: " << line << "\n";
    return faults.empty();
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
    if (options.video) {
        VideoSettings settings;
        settings.path = *options.video;
        settings.container = video_container_for(settings.path).value_or(VideoContainer::mp4);
        settings.width = options.video_width;
        settings.height = options.video_height;
        settings.quality = options.video_quality;
        settings.lossless = options.video_lossless;
        std::string error;
        auto video = open_video_output(settings, error);
        if (!video) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*video));
    }
    return true;
}

// A front end with capture keys (the window) takes screenshots and recordings of what it
// shows; recordings take the soundtrack, so it is rendered beside the audio device's.
void attach_key_capture(Session& s) {
    if (!s.front_end || s.front_end->name != "window") return;
    KeyCaptureOutput keys = key_capture_output();
    std::shared_ptr<KeyCapture> capture = keys.capture;
    s.outputs.push_back(std::move(keys.output));
    s.front_end->on_screenshot_key = [capture](const Machine& m, int width, int height) {
        capture_screenshot(*capture, m, width, height);
    };
    s.front_end->on_record_key = [capture](const Machine& m) { toggle_recording(*capture, m); };
}

// The soundtrack for the outputs that take it (on the sound's thread), or nullptr when none
// does.
SoundListener sound_for_outputs(Session& s) {
    bool wanted = false;
    for (auto& output : s.outputs) wanted = wanted || output.on_sound;
    if (!wanted) return nullptr;
    return [&s](const float* frames, size_t count) {
        for (auto& output : s.outputs)
            if (output.on_sound) output.on_sound(frames, count);
    };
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

bool show_started(const Session& s) { return s.viewer.scene >= 0; }

bool in_end_screen(const Session& s) {
    return s.viewer.scene == static_cast<int>(demo_scene_names().size()) - 1;
}

void set_status(Session& s, const std::string& status) {
    s.viewer.status_until = {};
    if (s.front_end && s.front_end->show_status) s.front_end->show_status(status);
}

// What stays said while it lasts: "paused", "muted" or both.
std::string standing_status(const Session& s) {
    if (s.viewer.paused && s.viewer.muted) return "paused, muted";
    if (s.viewer.paused) return "paused";
    return s.viewer.muted ? "muted" : "";
}

// A word that goes again after a while (the volume just set).
void flash_status(Session& s, const std::string& status) {
    set_status(s, status);
    s.viewer.status_until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
}

void expire_status(Session& s) {
    if (s.viewer.status_until != std::chrono::steady_clock::time_point{} &&
        std::chrono::steady_clock::now() >= s.viewer.status_until)
        set_status(s, standing_status(s));
}

// "seeking" is said while a seek plays the run again, not while the configuration screen
// waits there for the user's keys (a --start before the menus have been answered).
void say_seeking(Session& s, bool seeking) {
    if (s.viewer.seeking_said == seeking) return;
    s.viewer.seeking_said = seeking;
    set_status(s, seeking ? "seeking" : standing_status(s));
}

// The seek has arrived: from here the run is shown, heard and recorded, in real time unless
// headless.
void arrive(Session& s) {
    s.viewer.catching_up.reset();
    if (!s.headless) clock_switch_source(s.m.clock, TimeSource::real_time);
    audio_session_caught_up(*s.audio, s.m.clock.now_us);
    s.viewer.seeking_said = false;
    set_status(s, standing_status(s));
    tell_display_time(s, s.m.clock.retrace_starts_passed, s.m.clock.now_us);
}

// While a seek catches up nothing is shown, but Ctrl+C and closing the window still work;
// the viewer's keys wait until it has arrived.
void stay_responsive(Session& s) {
    if (!s.front_end) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - s.viewer.last_responsive < std::chrono::milliseconds(50)) return;
    s.viewer.last_responsive = now;
    const size_t before = s.m.keys.size();
    s.front_end->poll_input(s.m);
    while (s.m.keys.size() > before) {
        s.viewer.held_keys.push_back(s.m.keys.back());
        s.m.keys.pop_back();
    }
}

void act(Session& s, ViewerCommand command);

// A paused show: the picture stays, time stands still for the demo and the sound, until the
// pause key comes again. The other viewer keys act and the show stays paused: a seek shows the
// place it lands on (paused again at its first retrace), a volume or mute is said. Only the
// end of the show (Esc, Q) goes on, as the end screen must play.
void pause_show(Session& s) {
    clock_switch_source(s.m.clock, TimeSource::virtual_time);
    set_audio_paused(*s.audio, true);
    s.viewer.paused = true;
    set_status(s, standing_status(s));
    auto paused_at = std::chrono::steady_clock::now();
    ViewerCommand next = ViewerCommand::none;
    for (;;) {
        next = ViewerCommand::none;
        // Time stands still: a scripted key has nothing to wait for.
        const bool scripted_due = s.keys.next < s.keys.scripted.size() &&
                                  (s.headless || std::chrono::steady_clock::now() - paused_at >= paused_key_delay);
        if (scripted_due) {
            next = viewer_command(s.keys.scripted[s.keys.next++].key);
            paused_at = std::chrono::steady_clock::now();
        } else if (s.headless) {
            std::cerr << "hollomer: the show is paused, and "
                      << (s.keys.given ? "--keys gives no more keys" : "a headless run has no keyboard") << "\n";
            end_program(2);
        } else {
            expire_status(s);
            present_if_due(s);
            const size_t before = s.m.keys.size();
            s.front_end->poll_input(s.m);
            for (size_t i = before; i < s.m.keys.size() && next == ViewerCommand::none; ++i)
                next = viewer_command(s.m.keys[i]);
            s.m.keys.resize(before);
            if (next == ViewerCommand::none) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (next == ViewerCommand::pause || next == ViewerCommand::end_show) break;
        // A seek leaves from here with the show still paused.
        act(s, next);
        s.last_present = {};   // the new volume or picture fit is shown at once
    }
    s.viewer.paused = false;
    if (!s.headless) clock_switch_source(s.m.clock, TimeSource::real_time);
    set_audio_paused(*s.audio, false);
    set_status(s, standing_status(s));
    if (next == ViewerCommand::end_show) act(s, next);
}

void set_volume(Session& s, int volume, bool muted) {
    s.viewer.volume = std::clamp(volume, 0, 100);
    s.viewer.muted = muted;
    set_audio_gain(*s.audio, muted ? 0.0f : volume_gain(s.viewer.volume));
    // Muted stays said; a volume is said for a moment.
    if (muted) set_status(s, standing_status(s));
    else flash_status(s, "volume " + std::to_string(s.viewer.volume));
}

void act(Session& s, ViewerCommand command) {
    const int last_scene = static_cast<int>(demo_scene_names().size()) - 1;
    switch (command) {
        case ViewerCommand::none: return;
        case ViewerCommand::end_show:
            if (!in_end_screen(s)) throw EndShowRequest{};
            // Again during the end screen: it finishes unseen, at once, and the end text
            // stays on the terminal as it would have.
            s.viewer.hurrying = true;
            clock_switch_source(s.m.clock, TimeSource::virtual_time);
            set_audio_paused(*s.audio, true);
            return;
        case ViewerCommand::pause: pause_show(s); return;
        case ViewerCommand::next_scene:
            if (s.viewer.scene < last_scene) throw SeekRequest{{s.viewer.scene + 1, 0}};
            return;
        case ViewerCommand::scene_back: {
            const bool near_start = s.m.clock.retraces - s.viewer.scene_start_retrace < scene_back_retraces;
            throw SeekRequest{{near_start && s.viewer.scene > 0 ? s.viewer.scene - 1 : s.viewer.scene, 0}};
        }
        case ViewerCommand::louder: set_volume(s, s.viewer.volume + volume_step, false); return;
        case ViewerCommand::quieter: set_volume(s, s.viewer.volume - volume_step, false); return;
        case ViewerCommand::mute: set_volume(s, s.viewer.volume, !s.viewer.muted); return;
        case ViewerCommand::scaling:
            if (s.front_end && s.front_end->toggle_scaling) s.front_end->toggle_scaling();
            return;
    }
}

// The keys of the show: those typed since `first` in the keyboard queue, the held ones and the
// scripted ones due now. Viewer keys are taken out and acted on; the rest stay for the demo
// (whose end screen empties the queue).
void serve_viewer(Session& s, size_t first) {
    std::vector<KeyPress> keys = std::exchange(s.viewer.held_keys, {});
    std::deque<KeyPress> kept;
    for (size_t i = 0; i < s.m.keys.size(); ++i) {
        if (i >= first && viewer_command(s.m.keys[i]) != ViewerCommand::none) keys.push_back(s.m.keys[i]);
        else kept.push_back(s.m.keys[i]);
    }
    s.m.keys = std::move(kept);
    for (const KeyPress& key : keys) act(s, viewer_command(key));
    // One at a time: a pause takes the keys after it from the list itself.
    while (s.keys.next < s.keys.scripted.size() && s.keys.scripted[s.keys.next].at_retrace <= s.m.clock.retraces) {
        const KeyPress key = s.keys.scripted[s.keys.next++].key;
        if (viewer_command(key) != ViewerCommand::none) act(s, viewer_command(key));
        else if (s.m.keys.size() < 15) s.m.keys.push_back(key);
    }
}

// Before the show every key is the demo's; a seek gives them again in the same order.
void record_demo_keys(Session& s, size_t first) {
    for (size_t i = first; i < s.m.keys.size(); ++i) s.replay.keys.push_back(s.m.keys[i]);
    s.replay.next_key = s.replay.keys.size();
}

void poll_front_end(Session& s) {
    const size_t before = s.m.keys.size();
    s.front_end->poll_input(s.m);
    if (show_started(s)) serve_viewer(s, before);
    else record_demo_keys(s, before);
}

void on_retrace(Session& s) {
    stop_if_signalled(s);
    s.keys.idle_polls = 0;
    auto& target = s.viewer.catching_up;
    if (target && target->scene < 0 && s.m.clock.now_us >= target->time_us) arrive(s);
    if (s.viewer.catching_up) {
        say_seeking(s, true);
        stay_responsive(s);
        return;
    }
    for (auto& output : s.outputs)
        if (output.on_retrace) output.on_retrace(s.m);
    if (s.viewer.hurrying) {
        stay_responsive(s);
        return;
    }
    // A seek made while paused arrives paused, on the picture of its first retrace.
    if (s.viewer.paused) pause_show(s);
    if (s.front_end) {
        expire_status(s);
        s.front_end->present(s.m);
        s.last_present = std::chrono::steady_clock::now();
        poll_front_end(s);
    } else if (show_started(s)) {
        serve_viewer(s, s.m.keys.size());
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
    s.viewer.scene = scene_index(name);
    s.viewer.scene_start_retrace = s.m.clock.retraces;
    if (s.viewer.catching_up && s.viewer.catching_up->scene == s.viewer.scene) arrive(s);
    if (s.viewer.catching_up) return;
    // The frame log reads the tick counter, whose hook would take the viewer's keys (and maybe
    // leave the scene) before the line is written.
    s.writing_outputs = true;
    for (auto& output : s.outputs)
        if (output.on_scene_start) output.on_scene_start(s.m, name);
    s.writing_outputs = false;
}

void on_key_poll_empty(Session& s) {
    stop_if_signalled(s);
    Machine& m = s.m;
    KeyFeed& keys = s.keys;
    // A seek plays the run again: first the keys the demo had before.
    if (s.replay.next_key < s.replay.keys.size()) {
        m.keys.push_back(s.replay.keys[s.replay.next_key++]);
        return;
    }
    if (s.front_end) {
        // A screen waiting for a key makes no retrace waits: show what it drew (the
        // configuration menus) at about the frame rate, and do not spin the CPU.
        if (s.viewer.catching_up) say_seeking(s, false);
        present_if_due(s);
        poll_front_end(s);
        if (m.keys.empty() && keys.next >= keys.scripted.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m.keys.empty()) return;
    const auto give_next_scripted_key = [&] {
        m.keys.push_back(keys.scripted[keys.next++].key);
        if (!show_started(s)) record_demo_keys(s, 0);
    };
    if (keys.next < keys.scripted.size()) {
        // A demo waiting for a key (the configuration menus) makes no retrace waits. In real
        // time the display's retraces pass all the same, so a key due at one comes when its
        // time has come.
        const int64_t due = keys.scripted[keys.next].at_retrace;
        if (due <= m.clock.retraces ||
            (m.clock.source == TimeSource::real_time && due <= retrace_number_at(clock_now(m.clock)))) {
            give_next_scripted_key();
            return;
        }
    }
    if (s.headless && ++keys.idle_polls > idle_key_polls_limit) {
        // In virtual time nothing passes while the demo waits for a key: the next key of the
        // list, whatever retrace it names, can only come now.
        if (keys.next < keys.scripted.size()) {
            keys.idle_polls = 0;
            give_next_scripted_key();
            return;
        }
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
            if (s.viewer.catching_up) say_seeking(s, true);
            if (s.viewer.catching_up || s.viewer.hurrying) stay_responsive(s);
            else if (!s.writing_outputs && present_if_due(s)) poll_front_end(s);
        };
    else
        hooks.on_tick_read = [&s] { stop_if_signalled(s); };
    hooks.on_scene_start = [&s](const char* name) { on_scene_start(s, name); };
    hooks.on_retrace_start = [&s](int64_t retrace) { tell_display_time(s, retrace, retrace_start_us(retrace)); };
    hooks.on_key_poll_empty = [&s] { on_key_poll_empty(s); };
    hooks.on_print_line = [&s](const std::string& line) { s.last_printed_line = line; };
    if (usage_only)
        hooks.on_print = [&s](std::string_view text, uint8_t attribute, bool line_end) {
            s.printed.push_back({std::string(text), attribute, line_end});
        };
}

// The speed test's clock: read and kept in the first run, given back the same in a seek's.
void replay_speed_test_clock(Session& s) {
    option_services().clock = [&s] {
        Replay& r = s.replay;
        if (r.next_reading < r.clock_readings.size()) return r.clock_readings[r.next_reading++];
        r.clock_readings.push_back(time_of_day());
        r.next_reading = r.clock_readings.size();
        return r.clock_readings.back();
    };
}

struct RunEnd {
    int status = 0;
    std::optional<SeekTarget> seek;       // the run is to start again and catch up to here
};

// One run of the demo, until it ends or the viewer seeks. Esc during the scenes unwinds the
// scene playing and brings the end screen, as at the show's end.
RunEnd run_demo() {
    try {
        demo_main_ending_on_request();
    } catch (const ProgramEnd& end) {
        return {end.status, std::nullopt};
    } catch (const SeekRequest& request) {
        return {0, request.target};
    }
    return {0, std::nullopt};
}

// The end text stays on the terminal after the program has returned to the shell, with the
// cursor where the end screen left it.
// A terminal narrower than the text screen gets each row cut at its width (a wrapped row would
// break the picture apart).
void leave_text_screen_on_terminal(const Machine& m) {
    int columns = text_columns;
    struct winsize ws {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) columns = std::min<int>(columns, ws.ws_col);
    std::vector<uint8_t> cells;
    for (int row = 0; row < text_rows; ++row) {
        const auto first = m.text.begin() + 2 * row * text_columns;
        cells.insert(cells.end(), first, first + 2 * columns);
    }
    std::string text = text_cells_to_ansi(cells, columns, text_rows, m.console.cursor_row,
                                          std::min(m.console.cursor_column, columns - 1));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Completes the outputs and says how the run went: the end text where it belongs, then the
// notices, then the demo's last line when it stopped with a message, then the usage text. Returns the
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
    // The end text first, the lines about what went wrong below it: an end screen as tall as
    // the terminal would push lines written before it out of sight.
    if (status == 0 && s.last_scene == "end_screen" && s.m.mode == DisplayMode::text && ::isatty(1))
        leave_text_screen_on_terminal(s.m);
    for (const auto& problem : s.problems) std::cerr << "hollomer: " << problem << "\n";
    if (status == 1 && !s.last_printed_line.empty()) std::cerr << "hollomer: " << s.last_printed_line << "\n";
    std::cerr << std::flush;
    if (usage_only && status == 0)
        std::cout << printed_text_to_terminal(s.printed, ::isatty(1)) << std::flush;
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
    const DemoDirectory demo_directory = choose_demo_directory(options);
    const std::string& directory = demo_directory.path;
    if (!read_key_script(options, s.keys) || !archive_usable(demo_directory) ||
        !outputs_apart(options, directory))
        return 1;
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
    attach_key_capture(s);
    s.headless = !s.front_end;

    power_on(command_line, directory, s.headless);
    std::vector<std::string> audio_notices;
    AudioSessionPtr audio = start_audio_session(options, !s.headless, std::move(sound_files), audio_notices, error,
                                                sound_for_outputs(s));
    if (!audio) {
        std::cerr << "hollomer: " << error << "\n";
        return 1;
    }
    for (auto& line : audio_notices) notice(s, line);

    s.audio = audio.get();
    set_audio_notice(*audio, [&s](const std::string& line) { notice(s, line); });
    s.viewer.volume = options.volume;
    replay_speed_test_clock(s);
    std::optional<SeekTarget> seek = options.start;
    if (seek) restart_audio_session(*audio, 0);
    if (s.headless) {
        clear_stop_signal();
        catch_stop_signals();
    }
    // Frame 0 of a video is the display as the run begins (with --start, where it arrives).
    if (!seek) tell_display_time(s, 0, 0);
    int status = 0;
    for (;;) {
        attach_hooks(s, usage_only);
        s.viewer.catching_up = seek;
        s.viewer.scene = -1;
        if (seek) {
            clock_switch_source(s.m.clock, TimeSource::virtual_time);
            // A seek from the show has every key the menus had: it plays on at once.
            if (!s.replay.keys.empty()) say_seeking(s, true);
        }
        RunEnd end = run_demo();
        if (!end.seek) {
            status = end.status;
            break;
        }
        // Play the run again from its start, in virtual time, up to the target.
        seek = end.seek;
        const int64_t left_at = s.m.clock.now_us;
        dos_close(run_state().archive);
        power_on(command_line, directory, s.headless);
        restart_audio_session(*audio, left_at);
        s.replay.next_key = 0;
        s.replay.next_reading = 0;
    }
    option_services().clock = nullptr;
    // Said only when the demo played to its end on the way; a run that was left earlier (Esc on
    // the configuration screen, a key it will never get) has said why, or needs no word.
    if (s.viewer.catching_up && status == 0 && s.last_scene == "end_screen")
        s.problems.push_back("the demo ended before the place --start asked for");
    return finish_session(s, *audio, status, usage_only);
}

}  // namespace hollomer
