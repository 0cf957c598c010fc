// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/measure_timeline.h"

#include <memory>

#include "host/run/run_core.h"
#include "platform/program_end.h"
#include "platform/sound_hardware.h"
#include "runtime/run_state.h"

namespace hollomer {

std::optional<MeasuredTimeline> measure_demo_timeline(const TimelineRun& run) {
    power_on(run.tail, run.directory, false);
    // The FM chip and the cards answer as in a real run; what they would sound goes nowhere.
    auto hardware = std::make_shared<SoundHardware>();
    hardware->config = {run.sb_base, run.mpu_base};
    hardware->sink = [](SoundEvent&&) {};
    attach_sound_hardware(hardware);

    RunCore core;
    core.tail = run.tail;
    core.directory = run.directory;
    core.mpu_base = run.mpu_base;
    core.keys.scripted = run.keys;
    core.keys.given = true;
    core.replay.clock_readings = run.clock_readings;
    MeasuredTimeline measured;
    bool show_began = false;
    core.slots.record_scene_start = [&](const char* name) {
        if (!show_began) {
            show_began = true;
            // From here the keys would be the viewer's: none are given.
            core.keys.next = core.keys.scripted.size();
            measured.timeline.options = run_state().options;
        }
        measured.timeline.scenes.push_back({name, core.m.clock.now_us});
    };
    core.slots.record_retrace = [&] {
        measured.timeline.end_us = core.m.clock.now_us;
        if (run.enough_at_us && core.m.clock.now_us >= *run.enough_at_us) end_program(0);
    };
    const int status = run_with_seeks(core, std::nullopt);
    const bool stopped_early = run.enough_at_us && measured.timeline.end_us >= *run.enough_at_us;
    core.m.hooks = {};
    if (!show_began || status != 0) return std::nullopt;
    measured.complete = !stopped_early;
    return measured;
}

std::vector<ScriptedKey> timeline_keys(const std::optional<std::vector<ScriptedKey>>& scripted) {
    if (scripted) return *scripted;
    return {{KeyPress{13, 28}, 0}};
}

}  // namespace hollomer
