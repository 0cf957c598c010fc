// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "runtime/random.h"
#include "music/music.h"
#include "platform/machine.h"
#include "resources/archive.h"
#include "scenes/rotating_floor.h"
#include "scenes/scenes.h"
#include "support/scene_assets.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using namespace testing;

// Texel (u, v) = u + 64 x (v mod 3): every u differs, and v shows in the rows.
std::vector<uint8_t> pattern_texture() {
    // The largest value is 63 + 128 = 191, so a texel fits in a byte and reaches the screen
    // unchanged wherever no darkening applies.
    std::vector<int16_t> words(4096);
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) words[static_cast<size_t>(64 * v + u)] = static_cast<int16_t>(u + 64 * (v % 3));
    return le_words(words);
}

// With all texels equal, a pixel's colour depends on its row alone, not on the angle or the
// offsets.
std::vector<uint8_t> uniform_texture(int16_t value) {
    return le_words(std::vector<int16_t>(4096, value));
}

// Extra entries follow the standard ones. A test that brings its own FLOOR.GFX, or wants none,
// passes with_texture = false so that the archive does not hold two entries of that name.
void open_floor_archive(const TempDir& dir, VsyncMode mode, std::vector<TestEntry> extra = {},
                        bool with_texture = true) {
    std::vector<TestEntry> entries = {{"FLOOR.PAL", test_palette_bytes(2)}};
    if (with_texture) entries.push_back({"FLOOR.GFX", streamed(pattern_texture())});
    entries.insert(entries.end(), extra.begin(), extra.end());
    open_test_archive(dir, entries);
    prepare_scene_run(mode);
}

bool all_bytes(const std::array<uint8_t, 768>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

// The pixels start after 4 leading bytes of the image, 320 to a row.
uint8_t pixel(const RotatingFloor& floor, int x, int y) { return floor.screen_image[4 + 320 * y + x]; }

TEST(RotatingFloor, CountsFramesTicksAndWaitsPerVsyncMode) {
    // Modes 0 to 3, then mode 0 again with the music playing during loads.
    for (int run = 0; run <= 4; ++run) {
        const int mode = run % 4;
        const bool loading_music = run == 4;
        TempDir dir;
        open_floor_archive(dir, static_cast<VsyncMode>(mode));
        run_state().music_during_loading = loading_music;
        rotating_floor();
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " loading music " << loading_music);
        // Only mode 3 waits, once per frame.
        EXPECT_EQ(pc().clock.retraces, mode == 3 ? 401 : 0);
        // 162 polls a frame, 2 in the set-up, 4 more for the texture's two chunks.
        EXPECT_EQ(music_tick_count(), 2u + 162u * 401u + (loading_music ? 4u : 0u));
        EXPECT_EQ(random_draw_count(), 0u);
        EXPECT_TRUE(all_bytes(pc().dac.entries, 0));
        // The scene must leave this setting as it found it, whichever way it was set.
        EXPECT_EQ(run_state().music_during_loading, loading_music);
    }
}

TEST(RotatingFloor, DistanceTableTiesGoToEven) {
    // The values agree with 5000 / (103 - g) rounded to the nearest integer. Entries 23 and 87 are
    // the ties: 5000 / 80 = 62.5 gives 62 and 5000 / 16 = 312.5 gives 312, where rounding halves
    // up would give 63 and 313.
    const std::pair<int, int> rows[] = {{1, 49}, {23, 62}, {50, 94}, {70, 152}, {71, 156}, {87, 312}, {90, 385}};
    for (auto [g, d] : rows) EXPECT_EQ(floor_distance(g), d) << "entry " << g;
}

TEST(RotatingFloor, TextureCoordinatesWrapInTwosComplement) {
    // The coordinate is rounded first, halves to even, and then reduced to its low six bits: 63.5
    // becomes 64 and so 0, -1.5 becomes -2 and so 62, and 802.4 becomes 802 = 12 x 64 + 34. The
    // last entries lie beyond the 16-bit and 32-bit ranges, so the rounded value must not be
    // clamped to either.
    const std::pair<double, int> cases[] = {{-1.0, 63}, {-64.0, 0}, {64.0, 0}, {63.0, 63}, {62.5, 62},
                                            {63.5, 0}, {-0.5, 0}, {-1.5, 62}, {802.4, 34},
                                            {32767.5, 0}, {-32768.5, 0}, {0x1p52 + 3, 3}, {-0x1p53 - 2, 62}};
    for (auto [coordinate, texel] : cases) EXPECT_EQ(floor_wrap(coordinate), texel) << coordinate;
}

TEST(RotatingFloor, DarkensTheRowsNextToTheBandAndNeverWritesIt) {
    struct Case {
        int16_t texel;
        int row;                 // screen row
        int expect;
    };
    // Entry g is drawn on rows g - 1 and 200 - g, and darkening takes off g - 70 once g passes 70.
    // Row 83 is g = 84, so 15 - 14 = 1; rows 89 and 110 are both g = 90, so 40 - 20 = 20. The
    // subtraction works on the signed word and stops at 0: -1 turns to 0 on row 70, but undarkened
    // on row 69 it keeps its low byte, 255. Likewise 300 shows as 300 - 256 = 44.
    const Case cases[] = {
        {15, 0, 15},   {15, 69, 15},  {15, 70, 14},  {15, 129, 14}, {15, 83, 1},  {15, 84, 0},
        {15, 89, 0},   {15, 110, 0},  {15, 199, 15}, {40, 89, 20},  {40, 110, 20}, {-1, 69, 255},
        {-1, 70, 0},   {300, 0, 44},
    };
    for (const auto& c : cases) {
        TempDir dir;
        open_floor_archive(dir, VsyncMode::never, {{"FLOOR.GFX", streamed(uniform_texture(c.texel))}}, false);
        RotatingFloor floor;
        floor_setup(floor);
        floor_frame(floor, 0);
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(pixel(floor, x, c.row), c.expect) << "texel " << c.texel << " row " << c.row << " x " << x;
        // The 20 rows between the two halves must keep their 0, whatever the texel.
        for (int y = 90; y <= 109; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(floor, x, y), 0) << x << "," << y;
    }
}

TEST(RotatingFloor, FirstColumnPairAtAngleZero) {
    // theta 0, x = -160: A = 1, B = -1. Row g = 1 (d = 49) reads u = 49, v = -49 & 63 = 15.
    TempDir dir;
    open_floor_archive(dir, VsyncMode::never);
    RotatingFloor floor;
    floor_setup(floor);
    floor_frame(floor, 0);
    const int expect = 49 + 64 * (15 % 3);
    // Columns 0 and 1 share one sample, and rows 0 and 199 are the ceiling and floor rows of the
    // same entry g = 1.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 199}, {1, 199}}) EXPECT_EQ(pixel(floor, x, y), expect);
    // The display is checked as well, which shows that the frame also puts the finished image
    // there.
    EXPECT_EQ(pc().vga[0], expect);
}

// Each pixel pair, floor and ceiling, shows the texel its coordinates round to, computed here
// one pixel at a time: any texel word (negative ones too), angles all round, offsets of either
// sign up to the 16-bit limits.
TEST(RotatingFloor, EveryPixelShowsTheTexelItsCoordinatesRoundTo) {
    struct Case {
        int16_t angle, offset_u, offset_v;
    };
    const Case cases[] = {{0, 0, 0}, {2, 802, 802}, {90, -3, 17}, {178, 32767, -32768}, {270, -32768, 32767},
                          {358, -1201, 5}, {44, 12345, -9876}};
    TempDir dir;
    open_floor_archive(dir, VsyncMode::never);
    RotatingFloor floor;
    floor_setup(floor);
    uint32_t seed = 1;
    // A fixed seed makes the noise repeatable. It is written byte by byte, so the 16-bit texels
    // take negative values too.
    for (auto& byte : floor.floor_texture) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    const TrigTables& trig = run_state().trig;
    for (const Case& c : cases) {
        floor.angle = c.angle;
        floor.offset_u = c.offset_u;
        floor.offset_v = c.offset_v;
        // Calls the drawing step alone, because a whole frame would also move the angle and the
        // offsets set above.
        floor_draw(floor);
        for (int x = -160; x <= 158; x += 2) {
            // The factors are narrowed to 32-bit floats before they are multiplied by the distance
            // in double. Keeping them in double here could tip a coordinate near a half to the
            // other texel.
            const float a = static_cast<float>(static_cast<double>(trig.cos[c.angle]) -
                                               x * static_cast<double>(trig.sin160[c.angle]));
            const float b = static_cast<float>(x * static_cast<double>(trig.cos160[c.angle]) +
                                               static_cast<double>(trig.sin[c.angle]));
            for (int g = 1; g <= floor_rows_drawn; ++g) {
                const int d = floor.distance_table[static_cast<size_t>(g)];
                const int u = floor_wrap(c.offset_u + d * static_cast<double>(a));
                const int v = floor_wrap(d * static_cast<double>(b) + c.offset_v);
                int colour = floor_texel(floor, u, v);
                // The limit at 0 applies only to darkened rows; elsewhere a negative texel just
                // loses its high byte in the cast below.
                if (g > floor_dark_start) colour = std::max(0, colour - (g - floor_dark_start));
                const auto expect = static_cast<uint8_t>(colour);
                for (int y : {g - 1, 200 - g})
                    for (int column : {160 + x, 161 + x})
                        ASSERT_EQ(pixel(floor, column, y), expect)
                            << "angle " << c.angle << " offsets " << c.offset_u << "," << c.offset_v << " at "
                            << column << "," << y;
            }
        }
    }
}

TEST(RotatingFloor, FadesAndMotion) {
    TempDir dir;
    open_floor_archive(dir, VsyncMode::never);
    RotatingFloor floor;
    floor_setup(floor);
    for (int j = 0; j < 401; ++j) {
        // A marker the scene would not leave by uploading: if the 7s survive the frame, no palette
        // was written. That is how frames 128 to 271, between the fades, are checked.
        pc().dac.entries.fill(7);
        floor_frame(floor, j);
        const auto& dac = pc().dac.entries;
        if (j == 0) { EXPECT_TRUE(all_bytes(dac, 63)); }
        if (j == 127) { EXPECT_EQ(dac, to_palette(test_palette_bytes(2))); }
        if (j >= 128 && j <= 271) { ASSERT_TRUE(all_bytes(dac, 7)) << j; }
        if (j == 399 || j == 400) { EXPECT_TRUE(all_bytes(dac, 0)) << j; }
        // The angle grows by 2 a frame, so after 180 frames it reaches 360 and must have wrapped
        // to 0.
        if (j == 179) { EXPECT_EQ(floor.angle, 0); }
    }
    EXPECT_EQ(floor.offset_u, 802);
    EXPECT_EQ(floor.offset_v, 802);
    // The offsets also grow by 2 a frame but do not wrap at 360: they end at 802, the angle at 802
    // - 720 = 82.
    EXPECT_EQ(floor.angle, 2 * 401 % 360);
}

TEST(RotatingFloor, MissingShortOrLongTextureStaysInsideTheTexture) {
    struct Case {
        const char* what;
        bool present;
        size_t payload_bytes;
    };
    const Case cases[] = {{"missing", false, 0}, {"short", true, 100}, {"long", true, 10000}, {"header only", true, 0}};
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<TestEntry> extra = {{"AFTER.DAT", {1, 2, 3}}};
        if (c.present) {
            std::vector<uint8_t> payload(c.payload_bytes);
            // The bytes run from 1 to 200 and are never 0, so the zeros expected past the payload
            // cannot be mistaken for loaded data.
            for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(1 + i % 200);
            extra.insert(extra.begin(), {"FLOOR.GFX", streamed(payload)});
        }
        open_floor_archive(dir, VsyncMode::never, extra, false);
        RotatingFloor floor;
        floor_setup(floor);
        ASSERT_EQ(floor.floor_texture.size(), 8192u) << c.what;
        // The texture keeps its 64 x 64 x 2 = 8192 bytes whatever the archive holds: a short
        // payload leaves zeros behind it, and of the long one the last 1808 bytes are ignored.
        const size_t filled = std::min<size_t>(c.payload_bytes, 8192);
        for (size_t i = 0; i < 8192; ++i)
            ASSERT_EQ(floor.floor_texture[i], i < filled ? 1 + i % 200 : 0) << c.what << " byte " << i;
        // The archive is still open for the scenes that follow.
        EXPECT_NE(archive_find(run_state().archive, "AFTER.DAT"), 0) << c.what;
    }
}

TEST(RotatingFloor, GoldenFrames) {
    TempDir dir;
    open_floor_archive(dir, VsyncMode::always);
    // Each frame waits once, after its palette upload, so retrace n belongs to frame n - 1: 1 is
    // the white start, 128 the first full palette and 401 the last frame, already black.
    RetraceHashes hashes{{1, 64, 128, 200, 300, 401}, {}};
    hash_at_retraces(hashes);
    rotating_floor();
    const std::map<int64_t, std::string> expect = {
        {1, "20f3d62fced3ac8938933a1f3aca1dbe92b058808f88bdea2937ce5d788f9df8"},   // all white
        {64, "7ad98205903538a90d4d39cba8475e335ce0430a186e87a163ca2cfa0afb70da"},
        {128, "3911d13751d432bb860c0e5a29a0efdd505f56113ea8a2e421f95d8455749253"},
        {200, "6baaf908b80bf92a125af3749874b9fc3a543f5c445ba100bea74279ba4f8886"},
        {300, "69a377f21b14c78f4b7d0468683222b8b9b928fc1ac7d1d0187b882a75d42703"},
        {401, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},
    };
    EXPECT_EQ(hashes.taken, expect);
}

}  // namespace
}  // namespace hollomer
