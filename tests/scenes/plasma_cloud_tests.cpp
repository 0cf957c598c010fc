// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "scenes/plasma_cloud.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

constexpr uint32_t lcg_multiplier = 0xFD43FD;
constexpr uint32_t lcg_increment = 0xC39EC3;

void fresh_run() {
    reset_run_state();
    reset_music();
    seed_random();
}

// The generator state whose next draw returns draw / 2^24.
uint32_t state_before(uint32_t draw) {
    uint32_t inverse = 1;                             // multiplier^-1 mod 2^24 by Newton steps
    for (int i = 0; i < 5; ++i) inverse *= 2 - lcg_multiplier * inverse;
    return ((draw - lcg_increment) * inverse) & 0xFFFFFF;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

TEST(PlasmaCloud, FullCloudCallsTicksAndFillsEveryPixel) {
    fresh_run();
    std::vector<uint8_t> buffer(64000, 0);
    plasma_cloud(buffer);
    EXPECT_EQ(music_tick_count(), 151893u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t v) { return v >= 1 && v <= 193; }));
    // The first draw (15350979 / 2^24) seeds (0, 0): 0.91498965 x 192 + 1 = 176.68 -> 177.
    EXPECT_EQ(buffer[0], 177);
    // Four corner seeds, then one draw per midpoint: every pixel but the corners and the
    // centres that no midpoint reached first.
    EXPECT_EQ(random_draw_count(), 49451u);
    EXPECT_EQ(fnv1a(buffer), 6427149901070188002u);
}

TEST(PlasmaCloud, PixelsAlreadySetAreKeptAndBuiltAround) {
    fresh_run();
    std::vector<uint8_t> buffer(64000, 0);
    for (int x = 0; x < 320; ++x) buffer[320 * 100 + x] = 50;
    plasma_cloud(buffer);
    EXPECT_EQ(music_tick_count(), 151893u);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(buffer[320 * 100 + x], 50) << x;
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t v) { return v >= 1 && v <= 193; }));
    EXPECT_LT(random_draw_count(), 49451u);
}

TEST(PlasmaCloud, SmallRectangles) {
    struct Case {
        const char* what;
        int16_t x1, y1, x2, y2;
        uint64_t ticks, draws;
    };
    const Case cases[] = {
        {"a single pixel stops at once", 5, 5, 5, 5, 1, 0},
        {"a 2 x 2 rectangle stops at once", 5, 5, 6, 6, 1, 0},
        {"2 x 5 still subdivides; top and bottom midpoints are its corners", 10, 10, 11, 14, 21, 6},
    };
    for (const auto& c : cases) {
        fresh_run();
        std::vector<uint8_t> buffer(64000, 0);
        for (auto [x, y] : {std::pair{c.x1, c.y1}, {c.x2, c.y1}, {c.x1, c.y2}, {c.x2, c.y2}})
            buffer[320 * y + x] = 100;
        plasma_subdivide(c.x1, c.y1, c.x2, c.y2, buffer);
        EXPECT_EQ(music_tick_count(), c.ticks) << c.what;
        EXPECT_EQ(random_draw_count(), c.draws) << c.what;
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x)
                EXPECT_NE(buffer[320 * y + x], 0) << c.what << " " << x << "," << y;
        for (auto [x, y] : {std::pair{c.x1, c.y1}, {c.x2, c.y1}, {c.x1, c.y2}, {c.x2, c.y2}})
            EXPECT_EQ(buffer[320 * y + x], 100) << c.what;
    }
}

// The order in which a 5 x 5 rectangle sets its pixels: top, right, bottom and left midpoints,
// the centre, then the quarters top-left, top-right, bottom-right, bottom-left, each the same
// way; an edge midpoint that a neighbour has set already draws no random number. The values
// are replayed here from the same random numbers in that order.
TEST(PlasmaCloud, MidpointsCentresAndQuartersInOrder) {
    struct Step {
        bool centre;
        int x, y;               // the pixel set
        int ax, ay, bx, by;     // edge ends, or for a centre two opposite corners
    };
    const Step steps[] = {
        {false, 2, 0, 0, 0, 4, 0}, {false, 4, 2, 4, 0, 4, 4}, {false, 2, 4, 0, 4, 4, 4}, {false, 0, 2, 0, 0, 0, 4},
        {true, 2, 2, 0, 0, 4, 4},
        // top-left quarter (0, 0)-(2, 2); its own quarters are 2 x 2 and stop
        {false, 1, 0, 0, 0, 2, 0}, {false, 2, 1, 2, 0, 2, 2}, {false, 1, 2, 0, 2, 2, 2}, {false, 0, 1, 0, 0, 0, 2},
        {true, 1, 1, 0, 0, 2, 2},
        // top-right (2, 0)-(4, 2): its left midpoint (2, 1) is set
        {false, 3, 0, 2, 0, 4, 0}, {false, 4, 1, 4, 0, 4, 2}, {false, 3, 2, 2, 2, 4, 2}, {true, 3, 1, 2, 0, 4, 2},
        // bottom-right (2, 2)-(4, 4): top (3, 2) is set
        {false, 4, 3, 4, 2, 4, 4}, {false, 3, 4, 2, 4, 4, 4}, {false, 2, 3, 2, 2, 2, 4}, {true, 3, 3, 2, 2, 4, 4},
        // bottom-left (0, 2)-(2, 4): top (1, 2) and right (2, 3) are set
        {false, 1, 4, 0, 4, 2, 4}, {false, 0, 3, 0, 2, 0, 4}, {true, 1, 3, 0, 2, 2, 4},
    };
    fresh_run();
    std::vector<uint8_t> buffer(64000, 0), expected(64000, 0);
    auto at = [](int x, int y) { return static_cast<size_t>(320 * y + x); };
    for (auto* b : {&buffer, &expected}) {
        (*b)[at(0, 0)] = 10, (*b)[at(4, 0)] = 190, (*b)[at(0, 4)] = 60, (*b)[at(4, 4)] = 130;
    }
    const uint32_t state = run_state().random_state;
    plasma_subdivide(0, 0, 4, 4, buffer);
    EXPECT_EQ(music_tick_count(), 21u);        // the rectangle, its 4 quarters, their 16
    EXPECT_EQ(random_draw_count(), 16u);

    run_state().random_state = state;
    for (const Step& s : steps) {
        uint8_t& target = expected[at(s.x, s.y)];
        ASSERT_EQ(target, 0) << s.x << "," << s.y << " set twice";
        if (s.centre) {
            target = static_cast<uint8_t>((expected[at(s.ax, s.ay)] + expected[at(s.bx, s.ay)] +
                                           expected[at(s.ax, s.by)] + expected[at(s.bx, s.by)]) / 4);
            continue;
        }
        const double t = next_random() - 0.5;
        const int d = std::abs(s.ax - s.bx) + std::abs(s.ay - s.by);
        float v = static_cast<float>((expected[at(s.ax, s.ay)] + expected[at(s.bx, s.by)]) / 2.0 + d * t * 4.0);
        v = std::clamp(v, 1.0f, 192.0f);
        target = static_cast<uint8_t>(std::floor(v));
    }
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x) EXPECT_EQ(buffer[at(x, y)], expected[at(x, y)]) << x << "," << y;
}

TEST(PlasmaCloud, MidpointRule) {
    struct Case {
        const char* what;
        int a, b, d;                // end pixel values, edge length
        uint32_t draw;              // the random number times 2^24
        int expect;
    };
    const Case cases[] = {
        {"the mean, floored", 10, 21, 5, 0x800000, 15},
        {"t = 0.25 adds d", 100, 100, 10, 0xC00000, 110},
        {"t = -0.5 takes 2d off", 100, 100, 10, 0, 80},
        {"clamped to 1", 1, 1, 319, 0, 1},
        {"clamped to 192", 192, 193, 319, 0xFFFFFF, 192},
        // 100 + 4 x (0.25 - 2^-24) = 100.99999976 is 101.0 once stored as a 32-bit float.
        {"stored as a float before the floor", 100, 100, 1, 0xBFFFFF, 101},
    };
    for (const auto& c : cases) {
        fresh_run();
        std::vector<uint8_t> buffer(64000, 0);
        buffer[0] = static_cast<uint8_t>(c.a);
        buffer[static_cast<size_t>(c.d)] = static_cast<uint8_t>(c.b);
        run_state().random_state = state_before(c.draw);
        plasma_midpoint(0, 0, 0, 100, static_cast<int16_t>(c.d), 0, buffer);
        EXPECT_EQ(buffer[320 * 100], c.expect) << c.what;
        EXPECT_EQ(random_draw_count(), 1u) << c.what;
        EXPECT_EQ(run_state().random_state, c.draw) << c.what;
    }
    // A pixel already set is left alone and draws nothing.
    fresh_run();
    std::vector<uint8_t> buffer(64000, 0);
    buffer[320 * 100] = 7;
    plasma_midpoint(0, 0, 0, 100, 5, 0, buffer);
    EXPECT_EQ(buffer[320 * 100], 7);
    EXPECT_EQ(random_draw_count(), 0u);
}

}  // namespace
}  // namespace hollomer
