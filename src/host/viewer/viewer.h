// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer: what a person watching the show can do to it (pause, seek, volume, mute, picture
// fit, end, where we are, the keys) and what the picture tells them of it (feedback.h). Host-neutral: the native host and the
// browser's both give it the same few slots, and it knows nothing of windows, threads or files.
//
// The demo's scenes read no keys, so from the first scene on every key is the viewer's (see
// viewer_keys.h); before the show (the configuration screen) keys belong to the demo.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/viewer/demo_timeline.h"
#include "host/viewer/feedback.h"
#include "host/viewer/seek_target.h"
#include "host/viewer/viewer_keys.h"

namespace hollomer {

// Near a scene's start (1.5 s), Page Up goes to the scene before.
inline constexpr int64_t scene_back_retraces = 105;
inline constexpr int volume_step = 10;

// What the viewer asks of the host that shows the run. Every slot is optional.
struct ViewerSlots {
    // Pause: the demo's time and the sound stand still (true), or go on where they stopped.
    std::function<void(bool held)> hold_time;
    // Esc again during the end screen: it finishes at once, unseen and unheard.
    std::function<void()> hurry;
    // The sound's level: 0 silent, 1 as made.
    std::function<void(float gain)> set_gain;
    // The state of the show and what just happened as one line, for a window's title
    // ("paused", "paused, volume 70"), "" for none.
    std::function<void(const std::string& status)> show_status;
    std::function<void()> toggle_scaling;
    // While paused: the next viewer command, or none after waiting a little for one. It may end
    // the program (a headless run with no key left to go on).
    std::function<ViewerCommand()> next_paused_command;
    // While paused, after a command that changed what is shown: show it at once.
    std::function<void()> refresh;
    // What the picture is to tell the viewer, whenever it changes; the host draws it over the
    // display (never into what is recorded).
    std::function<void(const Feedback& feedback)> show_feedback;
    // The demo's clock (emulated microseconds), for the time in the demo; and the wall clock,
    // for how long a message stays (the steady clock when not given).
    std::function<int64_t()> demo_now_us;
    std::function<std::chrono::steady_clock::time_point()> wall_now;
};

// The viewer's side of the show.
struct Viewer {
    ViewerSlots slots;
    int scene = -1;                       // index of the scene playing; -1 before the show
    int64_t scene_start_retrace = 0;
    int volume = 100;
    bool muted = false;
    bool paused = false;                  // (or a seek made while paused is on its way)
    bool seeking_said = false;            // the status says "seeking"
    bool hurrying = false;                // the end screen finishing unseen
    std::chrono::steady_clock::time_point status_until{};  // when a flashed status goes

    // What the feedback is made of.
    int64_t scene_start_us = 0;           // the scene's start on the demo's clock
    std::optional<DemoTimeline> timeline; // the demo's scenes and length, when known
    std::string message;                  // flashed (status_until) or standing ("seeking")
    std::chrono::steady_clock::time_point where_until{};  // where we are is shown until then
    bool keys_help = false;               // the keys are shown, the show paused
    bool help_paused = false;             // the keys paused a playing show: closing them goes on
    bool hinted = false;                  // "H for keys" has been said
    std::optional<double> recording_seconds;  // a recording runs, this long so far
    Feedback shown;                       // as the host was last given it
    std::string shown_status;
};

// Thrown from the viewer's actions to leave the run for a seek; the run core plays the run
// again up to the target.
struct SeekRequest {
    SeekTarget target;
};

// The gain of a volume of 0..100: linear in perceived loudness (10 dB for each halving), 0
// silent.
float volume_gain(int volume);

bool show_started(const Viewer& v);
bool in_end_screen(const Viewer& v);

// A scene's entry point was called at this retrace.
void viewer_scene_started(Viewer& v, int scene, int64_t retrace);

// Acts on a command of the viewer at retrace `retrace`. Leaves by SeekRequest for a seek and
// by EndShowRequest (driver/demo.h) for the end of the show.
void viewer_act(Viewer& v, ViewerCommand command, int64_t retrace);

// What a host's own controls ask for besides the keys (a timeline, a volume slider): a seek to
// a scene's start or a time during the show (leaves by SeekRequest), and a volume of 0..100
// (or muted) set at once, said as a key's step is.
void viewer_seek(Viewer& v, SeekTarget target);
void viewer_set_volume(Viewer& v, int volume, bool muted);

// A paused show: the picture stays, time stands still for the demo and the sound, until the
// pause key comes again. The other viewer commands act and the show stays paused: a seek shows
// the place it lands on (paused again at its first retrace), a volume or mute is said. Only
// the end of the show (Esc, Q) goes on, as the end screen must play.
void viewer_pause(Viewer& v, int64_t retrace);

// The status words: what stays said while it lasts ("paused", "muted" or both), a message
// that goes again after a while (the volume just set), and "seeking" while a seek plays the
// run again. set_status replaces the message (standing words in it stay until replaced).
std::string standing_status(const Viewer& v);
void set_status(Viewer& v, const std::string& status);
void flash_status(Viewer& v, const std::string& status);
void say_seeking(Viewer& v, bool seeking);

// A seek has arrived: the scene it landed on is said and where we are shown for a while.
void viewer_arrived(Viewer& v);

// What the host did for the viewer, said: the picture's fit, a screenshot's or a recording's
// file (flash_status with feedback.h's words), a recording running (for this long) or not.
void say_scaling(Viewer& v, bool fit);
void set_recording(Viewer& v, std::optional<double> seconds);

// What the picture tells the viewer now.
Feedback viewer_feedback(const Viewer& v);

// Lets a flashed message and where we are go when their time is up, says "H for keys" once
// the show has begun, and gives the host the feedback when it has changed.
void viewer_refresh(Viewer& v);

}  // namespace hollomer
