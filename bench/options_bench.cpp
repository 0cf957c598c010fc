// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up speed test: its duration on this machine is what picks the retrace policy, so it
// must really do its 32,000 passes.
#include <benchmark/benchmark.h>

#include "driver/options.h"
#include "platform/machine.h"

namespace hollomer {
namespace {

void BM_SpeedTest(benchmark::State& state) {
    reset_machine();
    for (auto _ : state) benchmark::DoNotOptimize(run_speed_test());
}
BENCHMARK(BM_SpeedTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hollomer
