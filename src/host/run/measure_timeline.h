// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's time line, measured: a run of its own on the emulated PC, in virtual time, silent
// and unseen, as fast as the CPU allows (about a fifth of a second for the whole demo), with the
// keys the configuration screen is to get and none for the viewer. It shows how long the demo
// is before a run begins (--start past its end) and where its scenes start (where we are).
//
// It powers the PC on itself: call it before the run's own power_on, never during a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/key_script.h"
#include "host/viewer/demo_timeline.h"

namespace hollomer {

struct TimelineRun {
    std::string tail;                        // the demo's command tail
    std::string directory = ".";
    // The keys the demo takes before the show (the configuration screen's); none left while it
    // waits for one: the time line cannot be known.
    std::vector<ScriptedKey> keys;
    std::vector<float> clock_readings;       // the speed test's, as a run read them; none: read anew
    uint16_t sb_base = 0x220;
    uint16_t mpu_base = 0x330;
    std::optional<int64_t> enough_at_us;     // stop once the demo's time has reached this
};

struct MeasuredTimeline {
    DemoTimeline timeline;                   // as far as it was played
    bool complete = false;                   // the demo played to its end
};

// nullopt when the demo did not reach its show (it stopped with a message, or waits for a key
// that does not come).
std::optional<MeasuredTimeline> measure_demo_timeline(const TimelineRun& run);

// The keys for a time line of a run with the keys of --keys (`scripted`, or none): those, or
// Enter alone when none were given (the configuration screen left at once, as it stands).
std::vector<ScriptedKey> timeline_keys(const std::optional<std::vector<ScriptedKey>>& scripted);

}  // namespace hollomer
