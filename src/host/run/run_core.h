// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run core: one run of the demo on the emulated PC, the same for every host (the native
// program's window, terminal and headless runs, and the browser's page). It powers the PC on,
// feeds it keys (typed, scripted and replayed), serves the viewer during the show, plays the
// run again for a seek, and says how the run ended. Host-neutral: no windows, threads or files;
// a host fills in RunSlots and reads the RunReport.
//
// A host's side, in order: power on (power_on), fill a RunCore, call run_with_seeks, then
// read run_report.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/run/key_feed.h"
#include "host/run/printed_text.h"
#include "host/viewer/seek_target.h"
#include "host/viewer/viewer.h"
#include "platform/machine.h"

namespace hollomer {

// What the host does for the run. Every slot is optional; a host without a keyboard (headless)
// leaves poll_keys and the show_* slots empty.
struct RunSlots {
    // Typed keys into the keyboard queue (type_key).
    std::function<void(Machine&)> poll_keys;
    // A retrace wait has returned, the display settled: show it (and pace the run).
    std::function<void()> show_retrace;
    // Between retraces (the demo read the timer): show the display if it is due; true when it
    // was shown, so that typed keys are taken then too.
    std::function<bool()> show_between;
    // The demo waits for a key (the configuration menus): show what it drew and wait a little.
    // keys_coming: scripted keys are still to come.
    std::function<void(bool keys_coming)> show_idle;
    // While paused: show the picture if due and wait a little for a key.
    std::function<void()> show_paused;
    // The paused picture changed (a volume, a fit): show it at once.
    std::function<void()> refresh;

    // The outputs that record the run (frame log, screenshots, video): at a retrace, at a
    // scene's start, and at every retrace start that emulated time passes. Not while a seek
    // catches up.
    std::function<void()> record_retrace;
    std::function<void(const char* scene)> record_scene_start;
    std::function<void(int64_t retrace)> record_retrace_start;

    // The sound. restart_sound: a seek plays the run again from time 0, what was heard ends at
    // left_at_us; sound_arrived: the seek has arrived at now_us, heard from here on.
    std::function<void(int64_t left_at_us)> restart_sound;
    std::function<void(int64_t now_us)> sound_arrived;
    std::function<void(bool paused)> pause_sound;
    std::function<void(float gain)> set_gain;

    // The viewer's words on the state of the show, and the picture's fit.
    std::function<void(const std::string& status)> show_status;
    std::function<void()> toggle_scaling;
    // What the picture tells the viewer (viewer/feedback.h), whenever it changes: drawn over the
    // display, never into what the outputs record.
    std::function<void(const Feedback& feedback)> show_feedback;

    // Looked at often (every retrace, every empty key poll): ends the program when it must stop
    // (a signal). A line about the run that does not stop it; a line that does (said at once).
    std::function<void()> check_stop;
    std::function<void(const std::string& line)> notice;
    std::function<void(const std::string& line)> say_now;

    // The speed test's clock when the run reads it first (the time of day, in seconds).
    std::function<float()> time_of_day;
};

struct RunCore {
    Machine& m = pc();
    RunSlots slots;
    std::string tail;                     // the demo's command tail
    std::string directory = ".";          // where the demo runs (reads HOLLOMER.BIN)
    bool real_time = false;               // the clock follows the wall clock while shown
    bool keyboard = false;                // a person can type: never give up waiting for a key
    bool usage_only = false;              // the usage screen was asked for: keep what is printed
    uint16_t mpu_base = 0x330;            // where the emulated MPU-401 answers
    uint16_t sb_base = 0x220;             // and the Sound Blaster (for a time line's run)
    KeyFeed keys;
    Replay replay;
    Viewer viewer;
    std::optional<SeekTarget> catching_up;  // a seek on its way there
    bool writing_outputs = false;         // the outputs are being told of a scene's start
    bool ended_before_target = false;     // the demo ended before the place a seek asked for
    std::vector<KeyPress> held_keys;      // viewer keys typed while a seek catches up
    std::chrono::steady_clock::time_point last_responsive{};
    std::chrono::steady_clock::time_point paused_at{};  // the pause began, or its last scripted key
    std::string last_scene;
    std::string last_printed_line;
    std::vector<PrintedText> printed;     // kept for the usage text only
    // The viewer is shown where we are: when the show begins with other options than its time
    // line's (the configuration screen changed them) or without one, the time line is measured
    // again, with the keys and clock readings this run had, before the show goes on.
    bool keep_timeline = false;
    bool timeline_checked = false;
    bool held_while_away = false;         // time was running when the program was suspended
};

// The emulated PC as the program finds it: the DOS prompt on the screen, the directory and
// the command tail it was started with. Real time when the run is shown and heard in it.
void power_on(const std::string& tail, const std::string& directory, bool real_time);

// Runs the demo until the program ends, starting at `start` when given (a seek from time 0),
// and playing the run again for every seek the viewer makes. The PC must be powered on (with
// the sound hardware on its bus); a seek powers it on again and calls restart_sound. Returns
// the exit status.
int run_with_seeks(RunCore& core, std::optional<SeekTarget> start);

// The program is being suspended (away: Ctrl+Z, SIGTSTP) or has come back: time that was
// running stands still meanwhile for the demo and the sound, as in a pause. Time that stood
// already (paused, a seek catching up) is left as it is.
void hold_time_while_away(RunCore& core, bool away);

// How the run ended, for the host to show: the end text left on the terminal (or page), the
// line the demo stopped with, the usage text.
struct RunReport {
    int status = 0;
    bool end_text = false;                // the end screen's text stays (status 0, text mode)
    std::string stop_line;                // "Cannot find HOLLOMER.BIN" (status 1), or ""
    bool usage = false;                   // the usage screen was printed: core.printed
};

RunReport run_report(const RunCore& core, int status);

}  // namespace hollomer
