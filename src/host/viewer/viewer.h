// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer: what a person watching the show can do to it (pause, seek, volume, mute, picture
// fit, end) and the words that say the show's state. Host-neutral: the native host and the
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
    // A short word on the state of the show ("paused", "volume 70"), "" for none.
    std::function<void(const std::string& status)> show_status;
    std::function<void()> toggle_scaling;
    // While paused: the next viewer command, or none after waiting a little for one. It may end
    // the program (a headless run with no key left to go on).
    std::function<ViewerCommand()> next_paused_command;
    // While paused, after a command that changed what is shown: show it at once.
    std::function<void()> refresh;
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

// The status words: what stays said while it lasts ("paused", "muted" or both), a word that
// goes again after a while (the volume just set), and "seeking" while a seek plays the run
// again.
std::string standing_status(const Viewer& v);
void set_status(Viewer& v, const std::string& status);
void flash_status(Viewer& v, const std::string& status);
void expire_status(Viewer& v);
void say_seeking(Viewer& v, bool seeking);

}  // namespace hollomer
