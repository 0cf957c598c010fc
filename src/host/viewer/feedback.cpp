// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driver/demo.h"

namespace hollomer {

// Builds the words and bar positions shown to the viewer purely from its arguments and the demo's
// scene names, with clock times written by minutes_seconds.
std::string feedback_line(const Feedback& feedback) {
    if (feedback.state.empty()) return feedback.message;
    if (feedback.message.empty()) return feedback.state;
    return feedback.state + ", " + feedback.message;
}

WhereWeAre where_we_are(int scene, int64_t demo_us, const std::optional<DemoTimeline>& timeline) {
    WhereWeAre where;
    const auto names = demo_scene_names();
    if (scene >= 0 && static_cast<size_t>(scene) < names.size()) where.scene = std::string(names[static_cast<size_t>(scene)]);
    // Without a positive length there is nothing to divide by: time, played and marks keep their
    // defaults, while the scene name set above still stands.
    if (!timeline || timeline->end_us <= 0) return where;
    // Keeps played within 0-1: 200 s into a 190 s demo reads "3:10 / 3:10" with played at 1.
    const int64_t at = std::clamp<int64_t>(demo_us, 0, timeline->end_us);
    where.time = minutes_seconds(at) + " / " + minutes_seconds(timeline->end_us);
    const double whole = static_cast<double>(timeline->end_us);
    where.played = static_cast<double>(at) / whole;
    // Marks are not clamped, so they stay within 0-1 only if each start lies between 0 and end_us.
    for (const SceneStart& start : timeline->scenes) where.marks.push_back(static_cast<double>(start.at_us) / whole);
    return where;
}

std::string scaling_words(bool fit) { return fit ? "fit" : "whole steps"; }

std::string screenshot_words(const std::string& file) { return "screenshot " + file; }

std::string recording_started_words(const std::string& file) { return "recording " + file; }

std::string recording_stopped_words(const std::string& file) { return "recorded " + file; }

std::string recording_dropped_words(const std::string& file) { return file + " not kept: no pictures yet"; }

std::string recording_words(double seconds) {
    // 12.9 s becomes 12,900,000 us and reads "rec 0:12", as minutes_seconds drops the fraction.
    return "rec " + minutes_seconds(static_cast<int64_t>(std::max(seconds, 0.0) * 1e6));
}

}  // namespace hollomer
