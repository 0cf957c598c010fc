// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Piano-roll pictures of a song for review: time across (one pixel per timer tick), pitch up.
// Each channel is a lane named after its instrument, with note names at every C; beneath the
// lanes a time axis in seconds and 16-row bars; scene starts are labelled lines across it all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_data.h"

namespace hollomer {

struct RollNote {
    int64_t start_tick = 0;
    int64_t end_tick = 0;   // the next event on the channel, or the end of the pass
    int note = 0;           // cell - 2
};

// The notes a channel plays in one pass of the order list.
std::vector<RollNote> channel_notes(const SongSource& song, int channel);

// A scene's entry point and when it starts, in timer ticks since the song's first row.
struct SceneStart {
    std::string name;
    int64_t tick = 0;
};

// The scene starts of a frame log ("scene NAME RETRACE TICK" lines), counted from the first
// scene's tick (where the demo starts the song), the 16-bit tick count's wraps undone. Throws
// std::runtime_error when the log holds no scene line or a bad one, or one no run could write
// (a scene more than 15 minutes after the first, a name of more than 32 characters).
std::vector<SceneStart> scene_starts_from_frame_log(const std::string& text);

struct RollImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Pixels left of time 0 (the pitch labels) and the height of the time axis under the lanes.
inline constexpr int roll_label_width = 40;
inline constexpr int roll_axis_height = 30;
inline constexpr int roll_scene_strip = 22;   // the scene names above the lanes, in two rows

// One channel's roll, or all eight stacked (channel < 0). Grid: a line at every order entry,
// a faint one at every bar and second, a faint line at every C.
RollImage draw_piano_roll(const SongSource& song, int channel, const std::vector<SceneStart>& scenes);

}  // namespace hollomer
