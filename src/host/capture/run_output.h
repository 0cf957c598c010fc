// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Capture: what a run records as it goes (the frame log, screenshots, video), each an
// output told of the run's events by the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

// One output of a run. Every member is optional; the session calls them in the order the
// outputs were attached.
struct RunOutput {
    std::function<void(const Machine&)> on_retrace;                       // display settled
    // The display as it stands at a moment of the heard time line (the WAV file's: the run's
    // time, going on across seeks): where it begins (time 0, or where --start arrives), at
    // every retrace start that emulated time passes (waited for or not), where a seek arrives
    // and where the run ends. retrace: the VGA frame shown, which the blinking follows.
    std::function<void(const Machine&, int64_t retrace, int64_t heard_us)> on_display_time;
    // The soundtrack as heard, in order: interleaved stereo floats at 48,000 Hz from heard time
    // 0, as the WAV file gets it. Called on the sound's own thread.
    std::function<void(const float* frames, size_t count)> on_sound;
    std::function<void(const Machine&, const char* scene)> on_scene_start;
    // The scene playing where a seek arrives within it (--start at a time): told before the
    // display there, where no scene starts.
    std::function<void(const char* scene)> on_scene_playing;
    // The run has ended: complete the output; anything that went wrong is one line each, and
    // every line is a failure to write it (the run then ends with status 1). A run that failed
    // calls no finish: its outputs go with it, and nothing new is left (but for those made
    // by the viewer's keys, below).
    std::function<void(std::vector<std::string>& problems)> finish;
    // Files the viewer asked for with a key (a recording) are completed also when the run
    // fails.
    bool finished_when_run_fails = false;
};

}  // namespace hollomer
