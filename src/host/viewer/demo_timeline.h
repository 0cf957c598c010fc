// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's time line as a run with given options plays it: where each scene starts and where
// its last retrace is, in the demo's own time (emulated microseconds since the program
// started, as --start counts them; the configuration screen's waits for a key take no time).
// How long the scenes last depends on the options the demo runs with (above all its retrace
// waits), so a time line holds for the options it was measured with (host/run/measure_timeline.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/run_state.h"

namespace hollomer {

struct SceneStart {
    std::string name;                 // as the frame log names it
    int64_t at_us = 0;
};

struct DemoTimeline {
    std::vector<SceneStart> scenes;   // in play order
    int64_t end_us = 0;               // the last retrace: the latest time a seek can reach
    DemoOptions options;              // what the demo ran with (after the configuration screen)
};

bool same_demo_options(const DemoOptions& a, const DemoOptions& b);

// "3:10": whole minutes and seconds (the seconds rounded down).
std::string minutes_seconds(int64_t us);

// "190.3": seconds to a tenth, as a length is said ("the demo is 190.3 s long"), halves to
// even; and that time in microseconds (190,300,000).
std::string tenths_of_seconds(int64_t us);
int64_t to_tenths_of_seconds(int64_t us);

}  // namespace hollomer
