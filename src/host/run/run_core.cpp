// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/run_core.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "driver/demo.h"
#include "driver/options.h"
#include "host/run/dos_prompt.h"
#include "host/run/measure_timeline.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "runtime/run_state.h"

namespace hollomer {
namespace {

// While a seek catches up, the keyboard is looked at this often.
constexpr auto responsive_interval = std::chrono::milliseconds(50);
// While paused, a run with a keyboard takes the next scripted key after this long.
constexpr auto paused_key_delay = std::chrono::seconds(1);

void say_now(RunCore& c, const std::string& line) {
    if (c.slots.say_now) c.slots.say_now(line);
}

void check_stop(RunCore& c) {
    if (c.slots.check_stop) c.slots.check_stop();
}

// The seek has arrived: from here the run is shown, heard and recorded, in real time when the
// host runs so.
void arrive(RunCore& c) {
    c.catching_up.reset();
    if (c.real_time) clock_switch_source(c.m.clock, TimeSource::real_time);
    if (c.slots.sound_arrived) c.slots.sound_arrived(c.m.clock.now_us);
    viewer_arrived(c.viewer);
}

// While a seek catches up nothing is shown, but the keyboard is still read (Ctrl+C, closing
// the window); the viewer's keys wait, in order, until it has arrived.
void stay_responsive(RunCore& c) {
    if (!c.slots.poll_keys) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - c.last_responsive < responsive_interval) return;
    c.last_responsive = now;
    const size_t before = c.m.keys.size();
    c.slots.poll_keys(c.m);
    c.held_keys.insert(c.held_keys.end(), c.m.keys.begin() + static_cast<std::ptrdiff_t>(before), c.m.keys.end());
    c.m.keys.resize(before);
}

// The keys of the show: those typed since `first` in the keyboard queue, the held ones and the
// scripted ones due now. Viewer keys are taken out and acted on; the rest stay for the demo
// (whose end screen empties the queue).
void serve_viewer(RunCore& c, size_t first) {
    std::vector<KeyPress> keys = std::exchange(c.held_keys, {});
    std::deque<KeyPress> kept;
    for (size_t i = 0; i < c.m.keys.size(); ++i) {
        if (i >= first && viewer_command(c.m.keys[i]) != ViewerCommand::none) keys.push_back(c.m.keys[i]);
        else kept.push_back(c.m.keys[i]);
    }
    c.m.keys = std::move(kept);
    for (const KeyPress& key : keys) viewer_act(c.viewer, viewer_command(key), c.m.clock.retraces);
    // One at a time: a pause takes the keys after it from the list itself.
    while (scripted_keys_left(c.keys) && c.keys.scripted[c.keys.next].at_retrace <= c.m.clock.retraces) {
        const KeyPress key = take_scripted_key(c.keys);
        if (viewer_command(key) != ViewerCommand::none) viewer_act(c.viewer, viewer_command(key), c.m.clock.retraces);
        else type_key(c.m, key);
    }
}

// Before the show every key is the demo's; a seek gives them again in the same order.
void record_demo_keys(RunCore& c, size_t first) {
    for (size_t i = first; i < c.m.keys.size(); ++i) c.replay.keys.push_back(c.m.keys[i]);
    c.replay.next_key = c.replay.keys.size();
}

// What was typed goes to the viewer during the show, to the demo before it.
void take_typed_keys(RunCore& c) {
    const size_t before = c.m.keys.size();
    if (c.slots.poll_keys) c.slots.poll_keys(c.m);
    if (show_started(c.viewer)) serve_viewer(c, before);
    else record_demo_keys(c, before);
}

// While paused: a scripted key (at once without a keyboard, else after a while, since time
// stands still and a scripted key has nothing to wait for), else the first viewer key typed.
ViewerCommand next_paused_command(RunCore& c) {
    const bool scripted_due =
        scripted_keys_left(c.keys) &&
        (!c.keyboard || std::chrono::steady_clock::now() - c.paused_at >= paused_key_delay);
    if (scripted_due) {
        c.paused_at = std::chrono::steady_clock::now();
        return viewer_command(take_scripted_key(c.keys));
    }
    if (!c.keyboard) {
        say_now(c, no_key_left_line(c.keys, true));
        end_program(2);
    }
    check_stop(c);
    if (c.slots.show_paused) c.slots.show_paused();
    ViewerCommand next = ViewerCommand::none;
    const size_t before = c.m.keys.size();
    if (c.slots.poll_keys) c.slots.poll_keys(c.m);
    for (size_t i = before; i < c.m.keys.size() && next == ViewerCommand::none; ++i)
        next = viewer_command(c.m.keys[i]);
    c.m.keys.resize(before);
    return next;
}

// The demo's time and the sound stand still, or go on where they stopped.
void hold_time(RunCore& c, bool held) {
    if (held) {
        clock_switch_source(c.m.clock, TimeSource::virtual_time);
        c.paused_at = std::chrono::steady_clock::now();
    } else if (c.real_time) {
        clock_switch_source(c.m.clock, TimeSource::real_time);
    }
    if (c.slots.pause_sound) c.slots.pause_sound(held);
}

void connect_viewer(RunCore& c) {
    ViewerSlots& v = c.viewer.slots;
    v.hold_time = [&c](bool held) { hold_time(c, held); };
    v.hurry = [&c] {
        clock_switch_source(c.m.clock, TimeSource::virtual_time);
        if (c.slots.pause_sound) c.slots.pause_sound(true);
    };
    v.set_gain = c.slots.set_gain;
    v.show_status = c.slots.show_status;
    v.toggle_scaling = c.slots.toggle_scaling;
    v.show_feedback = c.slots.show_feedback;
    v.demo_now_us = [&c] { return c.m.clock.now_us; };
    v.refresh = c.slots.refresh;
    v.next_paused_command = [&c] { return next_paused_command(c); };
}

void on_retrace(RunCore& c) {
    check_stop(c);
    c.keys.idle_polls = 0;
    if (c.catching_up && c.catching_up->scene < 0 && c.m.clock.now_us >= c.catching_up->time_us) arrive(c);
    if (c.catching_up) {
        say_seeking(c.viewer, true);
        stay_responsive(c);
        return;
    }
    if (c.slots.record_retrace) c.slots.record_retrace();
    if (c.viewer.hurrying) {
        stay_responsive(c);
        return;
    }
    // A seek made while paused arrives paused, on the picture of its first retrace.
    if (c.viewer.paused) viewer_pause(c.viewer, c.m.clock.retraces);
    if (c.slots.show_retrace) {
        viewer_refresh(c.viewer);
        c.slots.show_retrace();
        take_typed_keys(c);
    } else if (show_started(c.viewer)) {
        serve_viewer(c, c.m.keys.size());
    }
}

// A frame that does not wait for the retrace still reaches the screen, as it would on a real
// display: the music reads the timer every frame, and whatever stands in video memory then is
// shown at about the display's rate (and the keyboard is read).
void on_tick_read(RunCore& c) {
    if (!c.slots.show_between) {
        check_stop(c);
        return;
    }
    if (c.catching_up) say_seeking(c.viewer, true);
    if (c.catching_up || c.viewer.hurrying) stay_responsive(c);
    // The frame log reads the tick counter, whose hook would take the viewer's keys (and maybe
    // leave the scene) before the line is written.
    else if (!c.writing_outputs && c.slots.show_between()) take_typed_keys(c);
}

void say_silent_mpu(RunCore& c) {
    // The demo has chosen its music device by the first scene. An MPU-401 where none answers
    // plays silently, as it would on a PC without one there; said, with the way to move ours.
    const DemoOptions& demo = run_state().options;
    if (demo.output_kind != MusicOutputKind::mpu401 || demo.output_port == c.mpu_base || !c.slots.notice) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "nothing answers at %x, so the MIDI music is silent (the emulated MPU-401 is at %x; "
                  "--mpu-base=%x moves it)",
                  unsigned{demo.output_port}, unsigned{c.mpu_base}, unsigned{demo.output_port});
    c.slots.notice(line);
}

// Keys typed while the demo no longer read them (the configuration screen scrolling out) are
// the viewer's, as scripted ones are: they were kept as the demo's, and a seek must not give
// them to the demo again.
void hand_unread_keys_to_viewer(RunCore& c) {
    const size_t unread = c.m.keys.size();
    if (unread == 0) return;
    if (c.replay.next_key == c.replay.keys.size() && c.replay.keys.size() >= unread) {
        c.replay.keys.resize(c.replay.keys.size() - unread);
        c.replay.next_key = c.replay.keys.size();
    }
    c.held_keys.insert(c.held_keys.begin(), c.m.keys.begin(), c.m.keys.end());
    c.m.keys.clear();
}

// Leaves the run to measure the time line again, when the show begins with other options
// than the time line's.
struct TimelineRequest {
    std::optional<SeekTarget> then;       // where the run goes on after it
};

void check_timeline(RunCore& c) {
    if (!c.keep_timeline || c.timeline_checked) return;
    c.timeline_checked = true;
    const std::optional<DemoTimeline>& timeline = c.viewer.timeline;
    if (timeline && same_demo_options(timeline->options, run_state().options)) return;
    throw TimelineRequest{c.catching_up ? c.catching_up : std::optional<SeekTarget>(SeekTarget{0, 0})};
}

void on_scene_start(RunCore& c, const char* name) {
    if (c.last_scene.empty()) say_silent_mpu(c);
    if (!show_started(c.viewer)) {
        check_timeline(c);
        hand_unread_keys_to_viewer(c);
    }
    c.last_scene = name;
    viewer_scene_started(c.viewer, scene_index(name), c.m.clock.retraces);
    if (c.catching_up && c.catching_up->scene == c.viewer.scene) arrive(c);
    if (c.catching_up) return;
    c.writing_outputs = true;
    if (c.slots.record_scene_start) c.slots.record_scene_start(name);
    c.writing_outputs = false;
}

void on_key_poll_empty(RunCore& c) {
    check_stop(c);
    Machine& m = c.m;
    // A seek plays the run again: first the keys the demo had before.
    if (c.replay.next_key < c.replay.keys.size()) {
        m.keys.push_back(c.replay.keys[c.replay.next_key++]);
        return;
    }
    if (c.slots.show_idle) {
        // A screen waiting for a key makes no retrace waits: show what it drew (the
        // configuration menus) at about the frame rate.
        if (c.catching_up) say_seeking(c.viewer, false);
        c.slots.show_idle(scripted_keys_left(c.keys));
        take_typed_keys(c);
    }
    if (!m.keys.empty()) return;
    const auto give_next_scripted_key = [&] {
        m.keys.push_back(take_scripted_key(c.keys));
        if (!show_started(c.viewer)) record_demo_keys(c, 0);
    };
    if (scripted_key_due(c.keys, m)) {
        give_next_scripted_key();
        return;
    }
    if (!c.keyboard && ++c.keys.idle_polls > idle_key_polls_limit) {
        // In virtual time nothing passes while the demo waits for a key: the next key of the
        // list, whatever retrace it names, can only come now.
        if (scripted_keys_left(c.keys)) {
            c.keys.idle_polls = 0;
            give_next_scripted_key();
            return;
        }
        say_now(c, no_key_left_line(c.keys, false));
        end_program(2);
    }
}

void attach_run_hooks(RunCore& c) {
    HostHooks& hooks = c.m.hooks;
    hooks.on_retrace = [&c] { on_retrace(c); };
    hooks.on_tick_read = [&c] { on_tick_read(c); };
    hooks.on_scene_start = [&c](const char* name) { on_scene_start(c, name); };
    hooks.on_retrace_start = [&c](int64_t retrace) {
        if (!c.catching_up && c.slots.record_retrace_start) c.slots.record_retrace_start(retrace);
    };
    hooks.on_key_poll_empty = [&c] { on_key_poll_empty(c); };
    hooks.on_print_line = [&c](const std::string& line) { c.last_printed_line = line; };
    if (c.usage_only)
        hooks.on_print = [&c](std::string_view text, uint8_t attribute, bool line_end) {
            c.printed.push_back({std::string(text), attribute, line_end});
        };
}

// The speed test's clock: read and kept in the first run, given back the same in a seek's.
void replay_speed_test_clock(RunCore& c) {
    option_services().clock = [&c] {
        Replay& r = c.replay;
        if (r.next_reading < r.clock_readings.size()) return r.clock_readings[r.next_reading++];
        r.clock_readings.push_back(c.slots.time_of_day ? c.slots.time_of_day() : time_of_day());
        r.next_reading = r.clock_readings.size();
        return r.clock_readings.back();
    };
}

struct RunEnd {
    int status = 0;
    std::optional<SeekTarget> seek;       // the run is to start again and catch up to here
    bool measure = false;                 // after measuring the time line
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
    } catch (const TimelineRequest& request) {
        return {0, request.then, true};
    } catch (const EndShowRequest&) {
        // Esc again before the end screen had begun: the program ends there.
        return {0, std::nullopt};
    }
    return {0, std::nullopt};
}

// The time line of the show as this run has it: its keys before the show and its speed test.
void measure_timeline_again(RunCore& c) {
    TimelineRun run;
    run.tail = c.tail;
    run.directory = c.directory;
    for (const KeyPress& key : c.replay.keys) run.keys.push_back({key, 0});
    run.clock_readings = c.replay.clock_readings;
    run.sb_base = c.sb_base;
    run.mpu_base = c.mpu_base;
    if (auto measured = measure_demo_timeline(run); measured && measured->complete) c.viewer.timeline = measured->timeline;
    else c.viewer.timeline.reset();
    // The run's own hooks and clock reading come back with the run.
    replay_speed_test_clock(c);
}

}  // namespace

void power_on(const std::string& tail, const std::string& directory, bool real_time) {
    reset_machine(real_time ? TimeSource::real_time : TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    set_dos_directory(directory);
    set_command_tail(tail);
    write_dos_prompt_screen(pc(), tail);
}

int run_with_seeks(RunCore& c, std::optional<SeekTarget> start) {
    connect_viewer(c);
    replay_speed_test_clock(c);
    std::optional<SeekTarget> seek = start;
    if (seek && c.slots.restart_sound) c.slots.restart_sound(0);
    int status = 0;
    for (;;) {
        attach_run_hooks(c);
        c.catching_up = seek;
        c.viewer.scene = -1;
        if (seek) {
            clock_switch_source(c.m.clock, TimeSource::virtual_time);
            // A seek from the show has every key the menus had: it plays on at once.
            if (!c.replay.keys.empty()) say_seeking(c.viewer, true);
        }
        RunEnd end = run_demo();
        if (!end.seek) {
            status = end.status;
            break;
        }
        // Play the run again from its start, in virtual time, up to the target.
        seek = end.seek;
        const int64_t left_at = c.m.clock.now_us;
        dos_close(run_state().archive);
        if (end.measure) measure_timeline_again(c);
        power_on(c.tail, c.directory, c.real_time);
        if (c.slots.restart_sound) c.slots.restart_sound(left_at);
        c.replay.next_key = 0;
        c.replay.next_reading = 0;
    }
    option_services().clock = nullptr;
    // Said only when the demo played to its end on the way; a run that was left earlier (Esc on
    // the configuration screen, a key it will never get) has said why, or needs no word.
    c.ended_before_target = c.catching_up && status == 0 && c.last_scene == "end_screen";
    dos_close(run_state().archive);
    return status;
}

void hold_time_while_away(RunCore& c, bool away) {
    if (away) {
        c.held_while_away = c.m.clock.source == TimeSource::real_time;
        if (c.held_while_away) hold_time(c, true);
    } else if (std::exchange(c.held_while_away, false)) {
        hold_time(c, false);
    }
}

RunReport run_report(const RunCore& c, int status) {
    RunReport report;
    report.status = status;
    report.end_text = status == 0 && c.last_scene == "end_screen" && c.m.mode == DisplayMode::text;
    if (status == 1) report.stop_line = c.last_printed_line;
    report.usage = c.usage_only && status == 0;
    return report;
}

}  // namespace hollomer
