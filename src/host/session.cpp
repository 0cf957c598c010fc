// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/session.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>
#include <utility>

#include "driver/options.h"
#include "host/capture/run_output.h"
#include "host/data_directory.h"
#include "host/front_end.h"
#include "host/run/run_core.h"
#include "host/run_checks.h"
#include "host/run_outputs.h"
#include "host/sound/audio_session.h"
#include "host/state/kept_state.h"
#include "host/stop_signals.h"
#include "host/terminal/ansi_text.h"
#include "host/terminal/end_text.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

// Between retraces (a frame that does not wait for one, a screen waiting for a key) the front
// end is shown at about the display's rate.
constexpr auto between_retraces_interval = std::chrono::milliseconds(14);
// How long a screen waiting for a key, and a paused show, wait between looks at the keyboard.
constexpr auto idle_wait = std::chrono::milliseconds(1);
constexpr auto paused_wait = std::chrono::milliseconds(5);

// A native run: the run core, the front end that shows it (none: headless), its outputs and
// its sound.
struct Session {
    RunCore core;
    Machine& m = core.m;
    std::unique_ptr<FrontEnd> front_end;
    bool headless = false;
    std::vector<RunOutput> outputs;
    AudioSession* audio = nullptr;
    std::shared_ptr<KeyCapture> capture;  // the front end's screenshots and recordings
    std::chrono::steady_clock::time_point last_present{};
    std::vector<std::string> problems;    // lines for the end of the run
};

// The outputs that take the display at moments of the heard time line (the video).
void tell_display_time(Session& s, int64_t retrace, int64_t run_us) {
    if (s.core.catching_up || !s.audio) return;
    const int64_t heard_us = heard_time_us(*s.audio, run_us);
    audio_session_time(*s.audio, run_us);
    for (auto& output : s.outputs)
        if (output.on_display_time) output.on_display_time(s.m, retrace, heard_us);
}

// A line about the run that does not stop it. A terminal that shows the demo would draw over
// it, so there it waits for the end.
void notice(Session& s, const std::string& line) {
    if (s.front_end && s.front_end->draws_on_terminal) s.problems.push_back(line);
    else std::cerr << "hollomer: " << line << "\n";
}

// The display through the front end, with a recording's running time said on it.
void present(Session& s) {
    if (s.capture) set_recording(s.core.viewer, recording_seconds(*s.capture));
    s.front_end->present(s.m);
}

// True when the front end was shown now.
bool present_if_due(Session& s) {
    const auto now = std::chrono::steady_clock::now();
    if (now - s.last_present < between_retraces_interval) return false;
    s.last_present = now;
    present(s);
    return true;
}

// A headless run stopped by SIGINT, SIGTERM or SIGHUP ends as a window's does: the outputs are
// completed with what the run made so far.
void stop_if_signalled(const Session& s) {
    if (!s.headless) return;
    if (const int signal_number = pending_stop_signal()) {
        std::cerr << "hollomer: " << stop_signal_word(signal_number) << "\n";
        end_program(stop_signal_status(signal_number));
    }
}

// What the front end does for the run: show it and take the keys typed.
void connect_front_end(Session& s) {
    RunSlots& slots = s.core.slots;
    FrontEnd& front_end = *s.front_end;
    slots.poll_keys = front_end.poll_input;
    front_end.hold_time = [&s](bool away) { hold_time_while_away(s.core, away); };
    slots.show_retrace = [&s] {
        present(s);
        s.last_present = std::chrono::steady_clock::now();
    };
    slots.show_between = [&s] { return present_if_due(s); };
    slots.show_idle = [&s](bool keys_coming) {
        present_if_due(s);
        // Do not spin the CPU while nothing can come but a typed key.
        if (!keys_coming) std::this_thread::sleep_for(idle_wait);
    };
    slots.show_paused = [&s] {
        present_if_due(s);
        std::this_thread::sleep_for(paused_wait);
    };
    slots.refresh = [&s] { s.last_present = {}; };
    slots.show_status = front_end.show_status;
    slots.show_feedback = front_end.show_feedback;
    if (front_end.toggle_scaling)
        slots.toggle_scaling = [&s] { say_scaling(s.core.viewer, s.front_end->toggle_scaling()); };
}

// What the outputs and the sound take from the run.
void connect_outputs_and_sound(Session& s) {
    RunSlots& slots = s.core.slots;
    slots.record_retrace = [&s] {
        for (auto& output : s.outputs)
            if (output.on_retrace) output.on_retrace(s.m);
    };
    slots.record_scene_start = [&s](const char* name) {
        for (auto& output : s.outputs)
            if (output.on_scene_start) output.on_scene_start(s.m, name);
    };
    slots.record_retrace_start = [&s](int64_t retrace) { tell_display_time(s, retrace, retrace_start_us(retrace)); };
    slots.restart_sound = [&s](int64_t left_at_us) { restart_audio_session(*s.audio, left_at_us); };
    slots.sound_arrived = [&s](int64_t now_us) {
        audio_session_caught_up(*s.audio, now_us);
        for (auto& output : s.outputs)
            if (output.on_scene_playing && s.core.viewer.scene >= 0) output.on_scene_playing(s.core.last_scene.c_str());
        tell_display_time(s, s.m.clock.retrace_starts_passed, now_us);
    };
    slots.pause_sound = [&s](bool paused) { set_audio_paused(*s.audio, paused); };
    slots.set_gain = [&s](float gain) { set_audio_gain(*s.audio, gain); };
    slots.check_stop = [&s] { stop_if_signalled(s); };
    slots.notice = [&s](const std::string& line) { notice(s, line); };
    slots.say_now = [](const std::string& line) { std::cerr << "hollomer: " << line << "\n"; };
}

// Completes the outputs and says how the run went: the end text where it belongs, then the
// notices, then the demo's last line when it stopped with a message, then the usage text.
// Returns the exit status: the demo's, or 1 when it ended well but an output could not be
// written.
int finish_session(Session& s, AudioSession& audio, int status) {
    // The last frames of a video show the display as the run ends.
    tell_display_time(s, s.m.clock.retrace_starts_passed, s.m.clock.now_us);
    // A run that failed leaves no new file: what it wrote goes with its outputs.
    const bool keep = outputs_kept(status);
    bool files_complete = keep && finish_audio_session(audio, s.problems);
    // The front end gives the terminal back first, so that what follows stays on the screen.
    if (s.front_end) s.front_end->close(s.m, status);
    for (auto& output : s.outputs) {
        const size_t before = s.problems.size();
        if (output.finish && (keep || output.finished_when_run_fails)) output.finish(s.problems);
        if (s.problems.size() != before) files_complete = false;
    }
    const RunReport report = run_report(s.core, status);
    // The end text first, the lines about what went wrong below it: an end screen as tall as
    // the terminal would push lines written before it out of sight.
    if (report.end_text && ::isatty(1)) leave_text_screen_on_terminal(s.m);
    for (const auto& problem : s.problems) std::cerr << "hollomer: " << problem << "\n";
    if (!report.stop_line.empty()) std::cerr << "hollomer: " << report.stop_line << "\n";
    std::cerr << std::flush;
    if (report.usage) std::cout << printed_text_to_terminal(s.core.printed, ::isatty(1)) << std::flush;
    return status == 0 && !files_complete ? 1 : status;
}

// The volume the viewer left the last run at, for a run that is heard in a window or a
// terminal without --volume (a run with it keeps what the viewer sets all the same). Returns
// the state file's path ("" when there is none to keep).
std::string take_kept_volume(Session& s, HostOptions& options) {
    if (!s.front_end) return "";
    const std::string path = kept_state_path();
    if (path.empty()) return "";
    if (options.volume_given) return path;
    const KeptStateReading kept = load_kept_state(path);
    if (!kept.fault.empty()) {
        notice(s, kept.fault);
        return "";
    }
    if (kept.state.volume) options.volume = *kept.state.volume;
    return path;
}

}  // namespace

int run_session(const ParsedCommandLine& command_line) {
    HostOptions options = command_line.host;
    Session s;
    RunCore& core = s.core;
    core.tail = command_line.tail;
    core.mpu_base = options.mpu_base;
    // The usage text goes to standard output; no window is opened for it.
    core.usage_only = usage_requested(prepare_command_line(command_line.tail));
    if (!core.usage_only) report_unknown_demo_words(command_line.tail);

    // Mistakes are reported before any window or terminal is taken, and the outputs are made
    // (as .part files) only once everything else is known to be right, so that a run that
    // cannot start leaves every file as it was. From before the first is made until the last
    // is complete, a stop signal ends the run with every output completed.
    clear_stop_signal();
    const StopSignalsHeld stop_signals;
    const DemoDirectory demo_directory = choose_demo_directory(options);
    core.directory = demo_directory.path;
    std::string error;
    if (!read_key_feed(options.keys, core.keys, error)) {
        std::cerr << "hollomer: " << error << "\n";
        return 2;
    }
    if (!archive_usable(demo_directory) || !outputs_apart(options, core.directory)) return 1;
    if (!video_fits_in_memory(options) ||
        (options.front_end == FrontEndKind::headless && !headless_run_has_keys(command_line)))
        return 2;
    // A time for --start is checked against the demo's length: a run of its own, silent and
    // in virtual time, as far as that time (all of it where the viewer is to see where we are).
    std::optional<SeekTarget> start = options.start;
    std::optional<MeasuredTimeline> timeline;
    if (start && start->scene < 0 && !core.usage_only) {
        const bool shown = options.front_end != FrontEndKind::headless;
        timeline = measure_run_timeline(options, core.tail, core.directory, core.keys,
                                        shown ? std::nullopt : std::optional(start->time_us));
        if (timeline && !start_within_demo(*timeline, *start)) return 2;
    }
    SoundFiles sound_files;
    if (!open_display_outputs(options, s.outputs)) return 1;
    if (!open_sound_files(options, sound_files, error)) {
        std::cerr << "hollomer: " << error << "\n";
        return 1;
    }
    FrontEndChoice choice = choose_front_end(options, core.usage_only);
    if (choice.failed) return 1;
    s.front_end = std::move(choice.front_end);
    s.headless = !s.front_end;
    if (s.headless && !headless_run_has_keys(command_line)) return 2;
    core.real_time = !s.headless;
    core.keyboard = !s.headless;
    // A front end that shows where we are has the demo's time line.
    if (s.front_end && s.front_end->show_feedback) {
        if (!timeline || !timeline->complete)
            timeline = measure_run_timeline(options, core.tail, core.directory, core.keys, std::nullopt);
        if (timeline && timeline->complete) core.viewer.timeline = timeline->timeline;
        core.keep_timeline = true;
    }
    if (s.front_end) {
        s.capture = attach_key_capture(
            *s.front_end, s.outputs, [&s] { return s.audio; }, [&s](const std::string& line) { notice(s, line); },
            [&s](const std::string& words) { flash_status(s.core.viewer, words); });
        connect_front_end(s);
    }

    const std::string kept_state = take_kept_volume(s, options);
    power_on(core.tail, core.directory, core.real_time);
    std::vector<std::string> audio_notices;
    AudioSessionPtr audio = start_audio_session(options, core.real_time, std::move(sound_files), audio_notices,
                                                error, sound_for_outputs(s.outputs));
    if (!audio) {
        std::cerr << "hollomer: " << error << "\n";
        return 1;
    }
    for (auto& line : audio_notices) notice(s, line);
    s.audio = audio.get();
    set_audio_notice(*audio, [&s](const std::string& line) { notice(s, line); });
    connect_outputs_and_sound(s);
    core.viewer.volume = options.volume;

    // Frame 0 of a video is the display as the run begins (with --start, where it arrives).
    if (!start) tell_display_time(s, 0, 0);
    const int status = run_with_seeks(core, start);
    // The volume the viewer chose is the next run's.
    if (!kept_state.empty() && core.viewer.volume != options.volume)
        if (std::string fault = save_kept_state(kept_state, {core.viewer.volume}); !fault.empty())
            s.problems.push_back(fault);
    if (core.ended_before_target) s.problems.push_back("the demo ended before the place --start asked for");
    const int finished = finish_session(s, *audio, status);
    // A signal while the outputs were being completed: they are, and the status says it came
    // (a run that a signal ended, with 128 + its number, has said so already).
    if (const int late = pending_stop_signal(); late && status < 128) {
        std::cerr << "hollomer: " << stop_signal_word(late) << std::endl;
        return stop_signal_status(late);
    }
    return finished;
}

}  // namespace hollomer
