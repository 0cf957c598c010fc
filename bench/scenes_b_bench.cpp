// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of each scene of the second half, and the whole plasma cloud. The frame budget at
// 70 Hz is 14.3 ms; each benchmark reports its share of it as "budget".
#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <vector>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "scenes/fire_bands.h"
#include "scenes/flag_memorial.h"
#include "scenes/plasma_cloud.h"
#include "scenes/plasma_greetings.h"
#include "scenes/rotating_floor.h"

namespace hollomer {
namespace {

constexpr double frame_budget_seconds = 1.0 / 70.086;

// No archive: the scenes' set-up is replaced by filling the records directly.
void fresh_machine() {
    // The vsync option must be set after reset_run_state, which starts the options afresh.
    // VsyncMode::never keeps waiting for the retrace out of the timings.
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    seed_random();
    build_trig_tables();
    run_state().options.vsync_mode = VsyncMode::never;
    set_graphics_mode();
}

// The loop's measured time per iteration as a fraction of the frame budget.
struct BudgetTimer {
    // Taken when the object is made, so a benchmark declares its timer after its set-up, directly
    // before the loop.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // The result is a fraction, not per cent: 1000 iterations in 0.1427 s are 0.1427 ms each,
    // which is 0.01 of the 14.27 ms budget. With no iterations the counter is left out, which
    // avoids dividing by zero.
    void report(benchmark::State& state) const {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (state.iterations() > 0)
            state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / frame_budget_seconds;
    }
};

void BM_FireFrame(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the iteration
    // count, so each call builds its state anew.
    fresh_machine();
    FireBands fire;
    // The cast cuts off the fraction, so a draw of 0.3 gives 0 and one of 0.7 gives 1.
    for (auto& bit : fire.random_bits) bit = static_cast<int16_t>(next_random() * 2.0f);
    for (int k = 0; k < 100; ++k) fire_frame(fire, k);   // a burning fire
    int k = 100;
    const BudgetTimer timer;
    for (auto _ : state) {
        fire_frame(fire, k);
        // Frames run from 100 to 512 and then start again at 100, so the warm-up frames 0 to 99
        // are not timed. The heat itself carries over.
        k = k == 512 ? 100 : k + 1;
        benchmark::DoNotOptimize(fire.next_heat.data());
    }
    timer.report(state);
}
BENCHMARK(BM_FireFrame)->Unit(benchmark::kMicrosecond);

void BM_FloorFrame(benchmark::State& state) {
    fresh_machine();
    RotatingFloor floor;
    // Only the even bytes are filled, with their index halved and cut to 8 bits: byte 6 gets 3,
    // and byte 512 gets 0 again.
    for (size_t i = 0; i < floor.floor_texture.size(); i += 2) floor.floor_texture[i] = static_cast<uint8_t>(i / 2);
    // The table is filled from entry 1 up to and including floor_distance_entries; entry 0 is not
    // written here.
    for (int g = 1; g <= floor_distance_entries; ++g) floor.distance_table[static_cast<size_t>(g)] = floor_distance(g);
    // The header gives the width in bits: 320 pixels of 8 bits are 2560.
    set_image_header(floor.screen_image, 2560, 200);
    int j = 128;
    const BudgetTimer timer;
    for (auto _ : state) {
        floor_frame(floor, j);                               // a frame without palette work
        // Cycles through the 144 frames from 128 to 271.
        j = j == 271 ? 128 : j + 1;
        benchmark::DoNotOptimize(floor.screen_image.data());
    }
    timer.report(state);
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMicrosecond);

void BM_GreetingsScrollStep(benchmark::State& state) {
    fresh_machine();
    PlasmaGreetings scene;
    // The image header takes the first four bytes, so the cloud is drawn behind it.
    plasma_cloud(std::span<uint8_t>(scene.plasma_image).subspan(4));
    set_image_header(scene.plasma_image, 2560, 200);
    // Eight lines in the window, drawn with a one-glyph-per-character font of 9 x 8 cells.
    std::vector<uint8_t>& font = run_state().font;
    font = {9, 8, 32, 127};
    // Characters 32 to 127 are 96 glyphs of 9 x 8 = 72 bytes, which with the four header bytes
    // makes 6916.
    font.resize(4 + 96 * 72, 0);
    // Mixes set and empty pixels, so that drawing meets both: byte 4 becomes 5, while byte 6, a
    // multiple of 3, stays 0.
    for (size_t i = 4; i < font.size(); ++i) font[i] = (i % 72) < 64 && (i % 3) ? 5 : 0;
    for (int o = 0; o < 12; ++o) scene.greetings.push_back("greetings to the whole scene");
    int m = 20;
    const BudgetTimer timer;
    for (auto _ : state) {
        greetings_scroll_step(scene, m);
        // Counts down from 20 to 0 and starts over, 21 steps in a round.
        m = m == 0 ? 20 : m - 1;
        benchmark::DoNotOptimize(scene.screen_image.data());
    }
    timer.report(state);
}
BENCHMARK(BM_GreetingsScrollStep)->Unit(benchmark::kMicrosecond);

void BM_FlagFrame(benchmark::State& state) {
    fresh_machine();
    FlagMemorial flag;
    for (int t = 0; t < 64; ++t) flag.wave_table[static_cast<size_t>(t)] = flag_wave_entry(t);
    // Values climb from 0 to 190 and repeat, so pixel 191 is 0 again.
    for (size_t i = 0; i < flag.flag_pixels.size(); ++i) flag.flag_pixels[i] = static_cast<int16_t>(i % 191);
    set_image_header(flag.flag_image, 1712, 120);
    int k = 0;
    const BudgetTimer timer;
    for (auto _ : state) {
        flag_fade_frame(flag, k);                             // wave, blend, upload, show
        // A round of 256 passes covers the fade from step 0 to 255.
        k = (k + 1) % 256;
        benchmark::DoNotOptimize(flag.flag_image.data());
    }
    timer.report(state);
}
BENCHMARK(BM_FlagFrame)->Unit(benchmark::kMicrosecond);

void BM_PlasmaCloud(benchmark::State& state) {
    fresh_machine();
    std::vector<uint8_t> buffer(64000);
    const BudgetTimer timer;
    for (auto _ : state) {
        // Each cloud starts from an empty buffer, not from the pixels of the pass before. The
        // clearing is part of the measured time.
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        plasma_cloud(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    timer.report(state);
}
BENCHMARK(BM_PlasmaCloud)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hollomer
