// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of the main loop of each of the first three scenes, as time per frame and as a
// share of the 14.3 ms frame budget (the counter "budget_pct", in per cent).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "scenes/intro_credits.h"
#include "scenes/space_poem.h"
#include "scenes/vector_balls.h"

namespace hollomer {
namespace {

constexpr double frame_budget_seconds = 0.0143;   // one retrace at 70 Hz

void report_budget(benchmark::State& state) {
    // iterations x (budget / 100) per second, inverted: the time per frame in per cent of the
    // budget (the benchmark library prints it with a nominal "s" after it).
    state.counters["budget_pct"] = benchmark::Counter(
        frame_budget_seconds / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void prepare_run() {
    reset_machine();
    reset_run_state();
    seed_random();
    build_trig_tables();
    set_graphics_mode();
}

// 20 rows of 65 masked glyphs over a silhouette covering the whole screen, then the display copy.
void BM_IntroBinaryDigitsFrame(benchmark::State& state) {
    prepare_run();
    auto scene = std::make_unique<IntroCredits>();
    choose_digits(*scene);
    set_image_header(scene->screen_image, 2560, 200);
    std::fill(scene->screen_image.begin() + 4, scene->screen_image.end(), uint8_t{7});
    for (int g = 0; g < 2; ++g) {
        uint8_t* record = scene->digit_glyphs.data() + g * digit_glyph_bytes;
        set_image_header(std::span<uint8_t>(record, digit_glyph_bytes), 40, 8);
        for (int i = 4; i < digit_glyph_bytes; ++i) record[i] = static_cast<uint8_t>(1 + g + i % 3);
    }
    for (auto _ : state) {
        draw_binary_digits(*scene);
        put_image(0, 0, scene->screen_image);
        benchmark::DoNotOptimize(pc().vga.data());
    }
    report_budget(state);
}
BENCHMARK(BM_IntroBinaryDigitsFrame);

// 300 stars turned, projected and drawn, the display copy and the clear.
void BM_SpacePoemStarFrame(benchmark::State& state) {
    prepare_run();
    auto scene = std::make_unique<SpacePoem>();
    for (auto& star : scene->star_table) {
        auto coordinate = [] { return static_cast<int16_t>(std::floor(500.0 * next_random()) - 250); };
        star = {coordinate(), coordinate(), coordinate()};
    }
    set_image_header(scene->screen_image, 2560, star_field_rows);
    for (auto _ : state) {
        scene->angle = static_cast<int16_t>((scene->angle + 1) % 360);
        draw_star_field(*scene);
        put_image(0, 0, scene->screen_image);
        std::fill(scene->screen_image.begin() + 4, scene->screen_image.end(), uint8_t{0});
        benchmark::DoNotOptimize(pc().vga.data());
    }
    report_budget(state);
}
BENCHMARK(BM_SpacePoemStarFrame);

// A whole animation frame with P balls (morph, rotation, projection, exchange sort, sprites,
// display copy, clear); no retrace wait (VsyncMode 0).
void BM_VectorBallsFrame(benchmark::State& state) {
    prepare_run();
    const int points = static_cast<int>(state.range(0));
    auto scene = std::make_unique<VectorBalls>();
    reserve_vector_shapes(*scene, 2, points);
    for (int p = 0; p < points; ++p) {
        const double a = p * 6.2831853 / points;
        const auto r = static_cast<int16_t>(40 + p % 3 * 20);
        shape_point(*scene, 1, p) = {static_cast<int16_t>(r * std::cos(a)), static_cast<int16_t>(r * std::sin(a)),
                                     static_cast<int16_t>(p % 7 * 10 - 30)};
        shape_point(*scene, 2, p) = {static_cast<int16_t>(p % 5 * 20 - 40), static_cast<int16_t>(p % 9 * 10 - 40),
                                     static_cast<int16_t>(r * std::sin(a))};
        const ShapePoint &from = shape_point(*scene, 1, p), &to = shape_point(*scene, 2, p);
        delta_point(*scene, 1, p) = {static_cast<int16_t>(to.x - from.x), static_cast<int16_t>(to.y - from.y),
                                     static_cast<int16_t>(to.z - from.z)};
    }
    set_image_header(scene->ball_image, 160, 19);
    for (int row = 0; row < 19; ++row)
        for (int col = 0; col < 20; ++col)
            if ((col - 9) * (col - 9) + (row - 9) * (row - 9) <= 81) scene->ball_image[4 + 20 * row + col] = 5;
    set_image_header(scene->screen_image, 2560, 200);
    for (auto _ : state) {
        if (!vector_balls_frame(*scene)) {
            scene->distance = 256;
            scene->g = 0;
        }
        benchmark::DoNotOptimize(pc().vga.data());
    }
    report_budget(state);
}
BENCHMARK(BM_VectorBallsFrame)->Arg(8)->Arg(64)->Arg(128)->Arg(512);  // the archive has 64

}  // namespace
}  // namespace hollomer
