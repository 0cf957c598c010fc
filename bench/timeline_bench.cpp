// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What knowing the demo's time line costs: the silent virtual-time run of the whole demo that a
// run in a window or a terminal makes before its show (for where we are), and that a --start
// time is checked with. The built archive, as the options have it: with the configuration
// screen left at once, -noconfig, and the shortest demo (-vsync0).
#include <benchmark/benchmark.h>

#include <string>

#include "host/run/measure_timeline.h"

namespace hollomer {
namespace {

void BM_MeasureTimeline(benchmark::State& state, const char* tail) {
    TimelineRun run;
    run.tail = tail;
    run.directory = HOLLOMER_BUILD_DIR;
    run.keys = timeline_keys(std::nullopt);
    int64_t length = 0;
    for (auto _ : state) {
        const auto measured = measure_demo_timeline(run);
        if (!measured || !measured->complete) {
            state.SkipWithError("the demo's time line could not be measured (is the archive built?)");
            return;
        }
        length = measured->timeline.end_us;
    }
    state.counters["demo_s"] = static_cast<double>(length) / 1e6;
}

BENCHMARK_CAPTURE(BM_MeasureTimeline, configuration_screen, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTimeline, noconfig, "-noconfig")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTimeline, noconfig_vsync0, "-noconfig -vsync0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTimeline, mpu401, "-noconfig -mpu401")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hollomer
