// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end's cost per frame: composing the cells and encoding what changed, for a
// full-screen plasma whose palette cycles every frame (so every cell changes), at 160x60.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "host/terminal/terminal_frame.h"
#include "platform/machine.h"

namespace hollomer {
namespace {

std::unique_ptr<Machine> plasma_machine() {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::mode13h;
    // Smooth random bumps: a sum of sines with random frequencies and phases.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> frequency(0.01, 0.06), phase(0.0, 6.283);
    double fx[3], fy[3], p[3];
    for (int k = 0; k < 3; ++k) {
        fx[k] = frequency(random);
        fy[k] = frequency(random);
        p[k] = phase(random);
    }
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += std::sin(fx[k] * x + fy[k] * y + p[k]);
            m->vga[y * screen_width + x] = static_cast<uint8_t>(std::lrint((v + 3) / 6 * 255));
        }
    return m;
}

void cycle_palette(Machine& m, int frame) {
    for (int e = 0; e < 256; ++e) {
        const double t = (e + frame) * 6.283 / 256;
        m.dac.entries[3 * e] = static_cast<uint8_t>(std::lrint(31.5 + 31.5 * std::sin(t)));
        m.dac.entries[3 * e + 1] = static_cast<uint8_t>(std::lrint(31.5 + 31.5 * std::sin(t + 2.1)));
        m.dac.entries[3 * e + 2] = static_cast<uint8_t>(std::lrint(31.5 + 31.5 * std::sin(t + 4.2)));
    }
}

void BM_TerminalPlasmaFrame(benchmark::State& state) {
    const auto colours = static_cast<TerminalColours>(state.range(0));
    auto m = plasma_machine();
    const TerminalSize size{160, 60};
    cycle_palette(*m, 0);
    TerminalGrid previous = compose_terminal_grid(*m, size, colours);
    int frame = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cycle_palette(*m, ++frame);
        state.ResumeTiming();
        TerminalGrid grid = compose_terminal_grid(*m, size, colours);
        std::string out = encode_terminal_frame(grid, &previous);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        previous = std::move(grid);
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_TerminalPlasmaFrame)
    ->Arg(static_cast<int>(TerminalColours::truecolor))
    ->Arg(static_cast<int>(TerminalColours::cube256))
    ->Unit(benchmark::kMicrosecond);

// What the front end does for an unchanged display: its key made and compared, nothing composed.
void BM_TerminalUnchangedDisplay(benchmark::State& state) {
    auto m = plasma_machine();
    cycle_palette(*m, 0);
    const TerminalSize size{160, 60};
    std::vector<uint8_t> sent, key;
    terminal_display_key(*m, size, sent);
    for (auto _ : state) {
        terminal_display_key(*m, size, key);
        benchmark::DoNotOptimize(key == sent);
    }
}
BENCHMARK(BM_TerminalUnchangedDisplay)->Unit(benchmark::kMicrosecond);

// A still picture: the frame after an unchanged one costs the composing and nothing to send.
void BM_TerminalStillFrame(benchmark::State& state) {
    auto m = plasma_machine();
    cycle_palette(*m, 0);
    const TerminalSize size{160, 60};
    TerminalGrid previous = compose_terminal_grid(*m, size, TerminalColours::truecolor);
    for (auto _ : state) {
        TerminalGrid grid = compose_terminal_grid(*m, size, TerminalColours::truecolor);
        std::string out = encode_terminal_frame(grid, &previous);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TerminalStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hollomer
