// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every scene's frame cost in a real run: the whole demo from the built archive, headless
// (-noconfig -vsync3, virtual time), with the sound hardware on the bus and its events dropped
// (a window's audio thread renders them elsewhere). A frame's cost is the time from one retrace
// wait's return to the next; it counts for the scene that was running when the frame began.
//
// One benchmark per scene, its "Time" the scene's 99th-percentile frame, with the counters
// budget_pct (that frame in per cent of the 14.27 ms budget; the goal is under 1), max_us,
// mean_us and frames. The demo runs once, for the first of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "driver/options.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/sound_hardware.h"

namespace hollomer {
namespace {

constexpr double frame_budget_seconds = 1.0 / 70.086;
constexpr const char* scene_names[] = {"intro_credits",    "space_poem",    "vector_balls", "fire_bands",
                                       "rotating_floor",   "plasma_greetings", "flag_memorial", "end_screen"};

using SceneFrames = std::map<std::string, std::vector<double>>;   // seconds per frame

SceneFrames measure_whole_run() {
    using clock = std::chrono::steady_clock;
    SceneFrames frames;
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    set_dos_directory(HOLLOMER_BUILD_DIR);
    set_command_tail("-noconfig -vsync3");
    auto hardware = std::make_shared<SoundHardware>();
    hardware->sink = [](SoundEvent&&) {};
    attach_sound_hardware(hardware);

    std::string scene = "start";
    std::string frame_scene = scene;
    clock::time_point frame_start = clock::now();
    Machine& m = pc();
    m.hooks.on_scene_start = [&](const char* name) { scene = name; };
    m.hooks.on_retrace = [&] {
        const clock::time_point now = clock::now();
        frames[frame_scene].push_back(std::chrono::duration<double>(now - frame_start).count());
        frame_scene = scene;
        frame_start = clock::now();
    };
    try {
        demo_main();
    } catch (const ProgramEnd&) {
    }
    dos_close(run_state().archive);
    hardware->sink = nullptr;
    reset_machine();
    return frames;
}

const SceneFrames& whole_run() {
    static const SceneFrames frames = measure_whole_run();
    return frames;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(rank, values.size() - 1)];
}

void BM_SceneFrameP99(benchmark::State& state, const std::string& scene) {
    const auto it = whole_run().find(scene);
    if (it == whole_run().end()) {
        state.SkipWithError("the scene showed no frame");
        return;
    }
    const std::vector<double>& frames = it->second;
    const double p99 = percentile(frames, 0.99);
    for (auto _ : state) state.SetIterationTime(p99);
    double sum = 0;
    for (double f : frames) sum += f;
    state.counters["budget_pct"] = 100 * p99 / frame_budget_seconds;
    state.counters["max_us"] = 1e6 * *std::max_element(frames.begin(), frames.end());
    state.counters["mean_us"] = 1e6 * sum / static_cast<double>(frames.size());
    state.counters["frames"] = static_cast<double>(frames.size());
}

const bool registered = [] {
    for (const char* scene : scene_names)
        benchmark::RegisterBenchmark((std::string("BM_SceneFrameP99/") + scene).c_str(), BM_SceneFrameP99,
                                     std::string(scene))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
}  // namespace hollomer
