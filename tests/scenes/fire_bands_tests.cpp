// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "runtime/random.h"
#include "music/music.h"
#include "platform/machine.h"
#include "scenes/fire_bands.h"
#include "scenes/scenes.h"
#include "support/scene_assets.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using namespace testing;

void open_fire_archive(const TempDir& dir, VsyncMode mode) {
    open_test_archive(dir, {{"TITLE.PAL", test_palette_bytes(1)}});
    prepare_scene_run(mode);
}

uint8_t heat(const std::vector<uint8_t>& grid, int x, int y) { return grid[320 * y + x]; }
uint8_t band(const std::vector<uint8_t>& image, int x, int row) { return image[4 + 320 * row + x]; }

TEST(FireBands, CountsFramesTicksWaitsAndDrawsPerVsyncMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_fire_archive(dir, static_cast<VsyncMode>(mode));
        fire_bands();
        SCOPED_TRACE(mode);
        EXPECT_EQ(pc().clock.retraces, mode == 3 ? 769 : 0);
        EXPECT_EQ(music_tick_count(), 1u + 2u * 769u);
        EXPECT_EQ(random_draw_count(), 8192u);
        // Ends all white, also where the bands are; the middle and row 199 stay colour 0.
        EXPECT_TRUE(std::all_of(pc().dac.entries.begin(), pc().dac.entries.end(),
                                [](uint8_t c) { return c == 63; }));
        for (int y = 46; y <= 152; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(pc().vga[320 * y + x], 0) << x << "," << y;
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pc().vga[320 * 199 + x], 0);
    }
}

// Frame 0 seeds row 49 before the update, so row 48, whose cells below are the seed row, warms
// in frame 0 already. Column 319 reads its below-right cell from the start of the row two
// below, so heat reaches it one row early; every other column warms one row a frame, and
// heat row 46 (upper band row 0, the first shown) first shows in frame 2.
TEST(FireBands, FrameZeroAndHeatClimbingOneRowAFrame) {
    TempDir dir;
    open_fire_archive(dir, VsyncMode::never);
    FireBands fire;
    fire_setup(fire);
    fire_frame(fire, 0);
    auto seed = [&](int x) { return fire.random_bits[static_cast<size_t>(x)] == 1 ? 255 : 32; };
    for (int y = 1; y <= 47; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool reads_seed = x == 319 && y == 47;
            const int expect = reads_seed && seed(0) == 255 ? 62 : 32;
            ASSERT_EQ(heat(fire.next_heat, x, y), expect) << x << "," << y;
        }
    for (int x = 0; x < 320; ++x) {
        // Row 48 sums itself (0) and the three seed cells below; below-left of column 0 is
        // (319, 48), below-right of column 319 is (0, 50), both 0.
        const int left = x == 0 ? 0 : seed(x - 1);
        const int right = x == 319 ? 0 : seed(x + 1);
        ASSERT_EQ(heat(fire.next_heat, x, 48), std::max(32, (left + seed(x) + right) / 4 - 1)) << x;
        // Row 49 has only zeros below, except that below-left of column 0 is the seed (319, 49).
        const int sum = seed(x) + (x == 0 ? seed(319) : 0);
        ASSERT_EQ(heat(fire.next_heat, x, 49), std::max(32, sum / 4 - 1)) << x;
    }
    // Band pixels exist only for heat rows up to 46: nothing is shown yet.
    for (int row = 0; row < 46; ++row)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(band(fire.upper_band, x, row), 0);

    // The early heat at (319, 47) spreads one column left per row it climbs; away from it,
    // heat climbs exactly one row a frame.
    constexpr int clear_of_wrap = 316;
    for (int k = 1; k <= 2; ++k) {
        fire_frame(fire, k);
        for (int y = 1; y < 48 - k; ++y)
            for (int x = 0; x < clear_of_wrap; ++x)
                ASSERT_EQ(heat(fire.next_heat, x, y), 32) << k << ":" << x << "," << y;
        for (int y = 1; y < 47 - k; ++y) ASSERT_EQ(heat(fire.next_heat, 319, y), 32) << k << ":" << y;
        bool row_warm = false;
        for (int x = 0; x < clear_of_wrap; ++x) row_warm |= heat(fire.next_heat, x, 48 - k) > 32;
        EXPECT_TRUE(row_warm) << k;
        bool shown = false;
        for (int x = 0; x < clear_of_wrap; ++x) shown |= band(fire.upper_band, x, 0) != 0;
        EXPECT_EQ(shown, k == 2) << k;
    }
    // Row 0 of the lower band image is never written; rows 0, 50 and 51 of the grids stay 0.
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(band(fire.lower_band, x, 0), 0);
        EXPECT_EQ(heat(fire.current_heat, x, 0), 0);
        EXPECT_EQ(heat(fire.current_heat, x, 50), 0);
        EXPECT_EQ(heat(fire.next_heat, x, 51), 0);
    }
}

TEST(FireBands, SeedPatternRepeatsEvery128Frames) {
    TempDir dir;
    open_fire_archive(dir, VsyncMode::never);
    FireBands fire;
    fire_setup(fire);
    auto seed_row = [&] {
        fire_seed_row_fill(fire);
        return std::vector<uint8_t>(fire.current_heat.begin() + 320 * 49, fire.current_heat.begin() + 320 * 50);
    };
    const auto first = seed_row();
    for (int frame = 1; frame < 128; ++frame) ASSERT_NE(seed_row(), first) << frame;
    EXPECT_EQ(seed_row(), first);
    EXPECT_EQ(fire.bit_index, 320);  // 129 rows read: 41,280 = 5 x 8,192 + 320
}

TEST(FireBands, HeatUpdateAveragesDecaysAndRunsOnLinearly) {
    struct Case {
        const char* what;
        int set_x, set_y, value;   // one current-grid cell, all others 0
        int x, y;                  // the next-grid cell looked at
        int expect;
    };
    const Case cases[] = {
        {"seed 255 over nothing, row 49 decays by 1", 10, 49, 255, 10, 49, 62},
        {"sum 127 in row 20 gives 29, held at 32", 10, 21, 127, 10, 20, 32},
        {"sum 200 in row 31 decays by 2", 10, 32, 200, 10, 31, 48},
        {"sum 200 in row 32 decays by 1", 10, 33, 200, 10, 32, 49},
        {"below-left of column 0 is the end of the same row", 319, 10, 200, 0, 10, 48},
        {"below-right of column 319 is two rows down", 0, 12, 200, 319, 10, 48},
    };
    TempDir dir;
    open_fire_archive(dir, VsyncMode::never);
    for (const auto& c : cases) {
        FireBands fire;
        fire.current_heat[320 * c.set_y + c.set_x] = static_cast<uint8_t>(c.value);
        fire_heat_update(fire);
        EXPECT_EQ(heat(fire.next_heat, c.x, c.y), c.expect) << c.what;
        // The update never writes the grid it reads.
        EXPECT_EQ(heat(fire.current_heat, c.set_x, c.set_y), c.value) << c.what;
    }
}

TEST(FireBands, BandPixelsKeepTheirLastWarmValueAndMirror) {
    TempDir dir;
    open_fire_archive(dir, VsyncMode::never);
    FireBands fire;
    fire.current_heat[320 * 21 + 5] = 200;          // row 20 cell 5 becomes 48
    fire_heat_update(fire);
    EXPECT_EQ(band(fire.upper_band, 5, 26), 48);    // row 46 - 20
    EXPECT_EQ(band(fire.lower_band, 5, 20), 48);
    fire.current_heat.assign(fire.current_heat.size(), 0);
    fire_heat_update(fire);                          // back to 32: the images keep 48
    EXPECT_EQ(heat(fire.next_heat, 5, 20), 32);
    EXPECT_EQ(band(fire.upper_band, 5, 26), 48);
    EXPECT_EQ(band(fire.lower_band, 5, 20), 48);
}

TEST(FireBands, PaletteIsSentOnlyFromFrame513) {
    TempDir dir;
    open_fire_archive(dir, VsyncMode::never);
    FireBands fire;
    fire_setup(fire);
    EXPECT_EQ(pc().dac.entries, to_palette(test_palette_bytes(1)));
    for (int k = 0; k <= 512; ++k) {
        pc().dac.entries.fill(7);
        fire_frame(fire, k);
        ASSERT_TRUE(std::all_of(pc().dac.entries.begin(), pc().dac.entries.end(),
                                [](uint8_t c) { return c == 7; })) << k;
    }
    pc().dac.entries.fill(7);
    fire_frame(fire, 513);                           // step 0: the title palette, sent
    EXPECT_EQ(pc().dac.entries, to_palette(test_palette_bytes(1)));
}

TEST(FireBands, GoldenFrames) {
    TempDir dir;
    open_fire_archive(dir, VsyncMode::always);
    RetraceHashes hashes{{4, 200, 600, 769}, {}};
    hash_at_retraces(hashes);
    fire_bands();
    const std::map<int64_t, std::string> expect = {
        {4, "e829134e47b95a4b41f83884ed06ccc11e4c3d08c8e8a9505ee8c052e1a38a4c"},
        {200, "3798a100c7cf11d72bad57fb3e3f76c58635709ec9bf83253fc437d047b7abc5"},
        {600, "f6ffc329988ab6ce48447b16bea3c44991cdc3870d6d68422bca088039864d9f"},
        {769, "20f3d62fced3ac8938933a1f3aca1dbe92b058808f88bdea2937ce5d788f9df8"},
    };
    EXPECT_EQ(hashes.taken, expect);
}

}  // namespace
}  // namespace hollomer
