// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the picture tells the viewer: the show's state, what a key just did, where we are in
// the demo, the keys themselves. The viewer (viewer.h) keeps it up to date and hands it to the
// host, which draws it over the display after the display is shown and recorded: screenshots,
// recordings, videos and frame logs never contain it. Every host shows the same words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/viewer/demo_timeline.h"

namespace hollomer {

// Where we are: the scene playing, the time in the demo, and a bar of the whole demo with the
// scene starts marked on it.
struct WhereWeAre {
    std::string scene;                // "plasma_greetings"
    std::string time;                 // "2:03 / 3:10"; "" when the demo's length is not known
    double played = 0;                // how much of the bar is behind us, 0-1
    std::vector<double> marks;        // the scenes' starts along the bar, 0-1 (none when unknown)
    bool operator==(const WhereWeAre&) const = default;
};

struct Feedback {
    // Standing: stays while it holds ("paused", "muted", "paused, muted"); "" for none.
    std::string state;
    // Flashed: said for a few seconds ("volume 70", "fit", "whole steps", "screenshot
    // hollomer-0003.png", "recording hollomer-0001.mp4", "recorded hollomer-0001.mp4", the
    // scene a seek lands on, "H for keys"), or "seeking" while a seek plays the run again; ""
    // for none. Never in place of the state.
    std::string message;
    // While a recording runs: "rec 0:12", its running time.
    std::string recording;
    // For a few seconds after a seek, a pause or T, and for as long as the show is paused.
    std::optional<WhereWeAre> where;
    // The keys table (viewer_key_rows()) over the picture; the show is paused meanwhile.
    bool keys_help = false;
    bool operator==(const Feedback&) const = default;
};

// The state and the message as one line, for a window's title: "paused, volume 70".
std::string feedback_line(const Feedback& feedback);

// Where we are at `demo_us` in the scene `scene` (its index), on the time line when known.
WhereWeAre where_we_are(int scene, int64_t demo_us, const std::optional<DemoTimeline>& timeline);

// The words of what the host did for the viewer.
std::string scaling_words(bool fit);                      // "fit", "whole steps"
std::string screenshot_words(const std::string& file);    // "screenshot hollomer-0003.png"
std::string recording_words(double seconds);              // "rec 0:12"
std::string recording_started_words(const std::string& file);  // "recording hollomer-0001.mp4"
std::string recording_stopped_words(const std::string& file);  // "recorded hollomer-0001.mp4"
// A recording stopped before its first picture leaves no file.
std::string recording_dropped_words(const std::string& file);  // "hollomer-0001.mp4 not kept: no pictures yet"

inline constexpr const char* keys_hint_words = "H for keys";
inline constexpr const char* seeking_words = "seeking";
inline constexpr const char* keys_help_title = "Keys";
inline constexpr const char* keys_help_footer = "H, F1, ? or Esc: back to the show";

}  // namespace hollomer
