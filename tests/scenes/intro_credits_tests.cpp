// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "resources/palette.h"
#include "scenes/intro_credits.h"
#include "scenes/scenes.h"
#include "support/first_scenes_assets.h"
#include "support/golden_frames.h"

namespace hollomer {
namespace {

using testing::first_scenes_entries;
using testing::prepare_first_scenes_run;
using testing::TempDir;

TEST(IntroCredits, FramesMusicPollsRetracesAndDrawsPerVsyncMode) {
    // 1280 credit frames (768 of them fades), 320 digit frames, 768 title frames (512 fades).
    // Music: one poll per credit and title frame, 20 per digit frame, and 2 per streamed chunk
    // of "BINARY.GFX" (1 chunk) and of "TITLE.GFX" (9 chunks, loaded twice).
    const std::map<int, int64_t> retraces = {{0, 0}, {1, 1280}, {2, 2368}, {3, 2368}};
    for (const auto& [mode, expected_retraces] : retraces) {
        TempDir dir;
        prepare_first_scenes_run(dir, first_scenes_entries(), mode);
        intro_credits();
        EXPECT_EQ(pc().clock.retraces, expected_retraces) << "VsyncMode " << mode;
        EXPECT_EQ(music_tick_count(), 1280u + 2 + 18 + 320 * 20 + 18 + 768) << "VsyncMode " << mode;
        EXPECT_EQ(random_draw_count(), 20u * 65) << "VsyncMode " << mode;
        EXPECT_TRUE(run_state().music_during_loading);
        // The hand-over: display cleared, DAC black.
        for (uint8_t p : pc().vga) ASSERT_EQ(p, 0) << "VsyncMode " << mode;
        for (uint8_t c : pc().dac.entries) ASSERT_EQ(c, 0) << "VsyncMode " << mode;
    }
}

TEST(IntroCredits, DigitsComeFromTheGeneratorInRowOrder) {
    TempDir dir;
    prepare_first_scenes_run(dir, first_scenes_entries(), 0);
    IntroCredits scene;
    choose_digits(scene);
    // The first three draws are 0.91498965, 0.87384760 and 0.65199786: row 0's offset, then
    // its digits 1 and 2.
    EXPECT_EQ(scene.row_offsets[0], -7);
    EXPECT_EQ(scene.bits[0][1], 1);
    EXPECT_EQ(scene.bits[0][2], 1);
    EXPECT_EQ(random_draw_count(), 1300u);
    for (int r = 0; r < digit_rows; ++r) {
        EXPECT_LE(scene.row_offsets[r], 0);
        EXPECT_GE(scene.row_offsets[r], -7);
    }
}

TEST(IntroCredits, DigitRowStartsAtMinusFiveForMultiplesOfFive) {
    struct Case {
        int16_t offset, x, digit;
    };
    const Case cases[] = {{0, -5, 1}, {-1, -6, 1}, {-4, -9, 1}, {-5, -5, 2},
                          {-6, -6, 2}, {-315, -5, 64}, {-319, -9, 64}};
    for (const Case& c : cases) {
        DigitRowStart s = digit_row_start(c.offset);
        EXPECT_EQ(s.x, c.x) << "offset " << c.offset;
        EXPECT_EQ(s.digit, c.digit) << "offset " << c.offset;
    }
}

// Every screen column of a row shows its place on the 320-pixel ring, whatever the offset,
// only where the silhouette is, never in column 0; the 65 glyphs end at x0 + 324, so the last
// columns of a row whose offset is not a multiple of 5 keep what they held. Offsets wrap from
// -319 to 0.
TEST(IntroCredits, DigitRowsAreASeamlessRingInsideTheSilhouette) {
    TempDir dir;
    prepare_first_scenes_run(dir, first_scenes_entries(), 0);
    IntroCredits scene;
    // Glyph records whose five columns have colours 10-14 (digit 0) and 20-24 (digit 1).
    for (int g = 0; g < 2; ++g) {
        uint8_t* rec = scene.digit_glyphs.data() + g * digit_glyph_bytes;
        rec[0] = 40, rec[2] = 8;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 5; ++col) rec[4 + 5 * row + col] = static_cast<uint8_t>(10 * (g + 1) + col);
    }
    const int16_t offsets[digit_rows] = {0, -1, -2, -3, -4, -5, -6, -9, -10, -159,
                                         -160, -161, -300, -314, -315, -316, -317, -318, -319, -7};
    for (int r = 0; r < digit_rows; ++r) {
        scene.row_offsets[r] = offsets[r];
        for (int d = 1; d <= digits_per_row; ++d) scene.bits[r][d] = static_cast<int16_t>((d * 7 + r) % 3 == 0);
    }
    // Silhouette everywhere but a hole at x 100-119.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) scene.screen_image[4 + 320 * y + x] = x >= 100 && x < 120 ? 0 : 0xFF;
    const uint64_t ticks_before = music_tick_count();
    draw_binary_digits(scene);
    EXPECT_EQ(music_tick_count() - ticks_before, 20u);
    for (int r = 0; r < digit_rows; ++r) {
        const int p = offsets[r];
        for (int y = 24 + 8 * r; y < 32 + 8 * r; ++y)
            for (int x = 0; x < 320; ++x) {
                const int u = ((x - p + 5) % 320 + 320) % 320;      // place on the ring
                const int d = u / 5 + 1, col = u % 5;
                int expected = 10 * (scene.bits[r][d] + 1) + col;
                const int last_column = digit_row_start(static_cast<int16_t>(p)).x + 324;
                if (x == 0 || x > last_column) expected = 0xFF;
                if (x >= 100 && x < 120) expected = 0;
                ASSERT_EQ(scene.screen_image[4 + 320 * y + x], expected)
                    << "row " << r << " offset " << p << " x " << x;
            }
        EXPECT_EQ(scene.row_offsets[r], p == -319 ? 0 : p - 1) << "row " << r;
    }
    EXPECT_EQ(scene.screen_image[4 + 320 * 23 + 50], 0xFF);   // above the rows
    EXPECT_EQ(scene.screen_image[4 + 320 * 184 + 50], 0xFF);  // below them
}

// Frame after frame, the digits are what drawing each glyph masked onto the image gives:
// glyph pixels of colour 0 punch holes into the silhouette that later frames keep, rows wrap
// from -319 to 0, and new glyphs or digits show at once. Glyph records of other sizes than
// 5 x 8 (a modified archive) are drawn the same way.
TEST(IntroCredits, DigitFramesEqualGlyphByGlyphDrawing) {
    struct Case {
        uint16_t width_word;
        uint8_t height;
    };
    const Case cases[] = {{40, 8}, {39, 8}, {48, 8}, {32, 8}, {40, 7}, {40, 9}, {44, 8}};
    uint32_t seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (const Case& c : cases) {
        TempDir dir;
        prepare_first_scenes_run(dir, first_scenes_entries(), 0);
        IntroCredits scene;
        choose_digits(scene);
        auto new_glyphs = [&] {
            for (int g = 0; g < 2; ++g) {
                uint8_t* rec = scene.digit_glyphs.data() + g * digit_glyph_bytes;
                rec[0] = static_cast<uint8_t>(c.width_word), rec[1] = static_cast<uint8_t>(c.width_word >> 8);
                rec[2] = c.height, rec[3] = 0;
                for (int i = 4; i < digit_glyph_bytes; ++i) rec[i] = next() % 5 == 0 ? 0 : static_cast<uint8_t>(next());
            }
        };
        new_glyphs();
        for (size_t i = 4; i < scene.screen_image.size(); ++i)
            scene.screen_image[i] = next() % 9 == 0 ? 0 : static_cast<uint8_t>(1 + next() % 255);
        scene.row_offsets[3] = -318;
        std::vector<uint8_t> expected(scene.screen_image.begin() + 4, scene.screen_image.end());
        auto offsets = scene.row_offsets;
        for (int frame = 0; frame < 12; ++frame) {
            if (frame == 6) new_glyphs();
            if (frame == 9) scene.bits[5][17] = static_cast<int16_t>(1 - scene.bits[5][17]);
            for (int r = 0; r < digit_rows; ++r) {
                const DigitRowStart start = digit_row_start(offsets[r]);
                int16_t x = start.x;
                auto glyph = [&](int d) {
                    const auto record = std::span<const uint8_t>(scene.digit_glyphs)
                                            .subspan((scene.bits[r][d] != 0 ? 1 : 0) * digit_glyph_bytes, digit_glyph_bytes);
                    draw_sprite_masked(x, static_cast<int16_t>(24 + 8 * r), record, expected, 0);
                    x = static_cast<int16_t>(x + 5);
                };
                for (int d = start.digit; d <= digits_per_row; ++d) glyph(d);
                for (int d = 1; d <= start.digit; ++d) glyph(d);
                offsets[r] = static_cast<int16_t>(offsets[r] == -319 ? 0 : offsets[r] - 1);
            }
            draw_binary_digits(scene);
            ASSERT_EQ(scene.row_offsets, offsets);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), scene.screen_image.begin() + 4))
                << "glyphs " << c.width_word << "/8 x " << int{c.height} << ", frame " << frame;
        }
    }
}

// Whether every display pixel, through the DAC, shows the colour that picture has at that pixel
// under palette.
bool display_looks_like(const std::vector<uint8_t>& picture, const Palette& palette) {
    for (int i = 0; i < 64000; ++i)
        for (int c = 0; c < 3; ++c)
            if (pc().dac.entries[3 * pc().vga[i] + c] != palette[3 * picture[i] + c]) return false;
    return true;
}

// What the viewer sees at the end of each fade (VsyncMode 3, one retrace a frame; a fade's
// upload follows its wait, so the next frame's retrace sees the finished palette): each credit
// line as drawn under "TITLE.PAL", black after the credits, the title's colours after the digit
// fade-in, white after the digit fade-out, the title again after its fade from white.
TEST(IntroCredits, EachFadeEndsOnWhatItFadesTo) {
    TempDir dir;
    prepare_first_scenes_run(dir, first_scenes_entries(), 3);
    Palette title{};
    load_palette("TITLE.PAL", title);
    std::vector<uint8_t> line1(64000, 0), line2(64000, 0);
    int16_t x = 74;
    draw_text("a Corvid Lab production", x, 95, TextClip{}, 0, 0, 1, run_state().font, line1);
    x = 40;
    draw_text("graphics, music, and coding by Tessel", x, 95, TextClip{}, 0, 0, 1, run_state().font, line2);
    ASSERT_NE(line1, line2);
    const std::vector<uint8_t> title_record = testing::title_image();
    const std::vector<uint8_t> title_picture(title_record.begin() + 4, title_record.end());
    Palette white{};
    white.fill(63);

    std::map<int64_t, bool> seen;
    pc().hooks.on_retrace = [&] {
        switch (pc().clock.retraces) {
            case 257: seen[257] = display_looks_like(line1, title); break;     // line 1 held
            case 769: seen[769] = display_looks_like(line2, title); break;     // line 2 held
            case 1281: seen[1281] = std::all_of(pc().dac.entries.begin(), pc().dac.entries.end(),
                                                [](uint8_t c) { return c == 0; }); break;
            case 1408: seen[1408] = pc().dac.entries == title; break;         // digit frame 127
            case 1600: seen[1600] = pc().dac.entries == white; break;         // digit frame 319
            case 1857: seen[1857] = pc().dac.entries == title &&               // title held
                                    display_looks_like(title_picture, title); break;
            default: break;
        }
    };
    intro_credits();
    for (int64_t retrace : {257, 769, 1281, 1408, 1600, 1857}) EXPECT_TRUE(seen[retrace]) << "retrace " << retrace;
}

TEST(IntroCredits, GoldenFrames) {
    // Retraces in VsyncMode 3: 1-256 line 1 fades in, 257-512 holds, 513-768 cross-fade, 769-1024
    // hold, 1025-1280 fade out, 1281-1600 digits, 1601-1856 title from white, then hold and fade.
    const std::map<int64_t, std::string> golden = {
        {200, "587912de08c469861850bd895edb87bf25f8732701f901e7b9a03d64a562d7dd"},
        {700, "ab3622fe50996a99a884446d87748bc890790c16634790ebd315e10e5cd9a01c"},
        {1300, "e7247fff6944c3cafc38238d7ddc23b8ee74d409729affb63863091f28ed36d1"},
        {1450, "58c4ca5c4903842c878f815061c98060a94af44cc9c4c533fba1e5da084fa63a"},
        {1590, "d9d3e0f9a92034eca076188072372c52fae0f41815ae0f89088a03e2c33b6f25"},
        {1700, "7a2025317a8f936c07b2f89f4dbe08c4e0b64a884d62b9c1df79063f3a4db2cd"},
        {1900, "8c2c8d440a21c466414a3a1cf721cc5f3ee2e4d03c7c02b74f9c0b7728f5ee3d"},
        {2300, "48c6deb2b2f48f69a9bc129f3074eb60331fb9b54b31c093c7f73c03023e72cc"},
    };
    TempDir dir;
    prepare_first_scenes_run(dir, first_scenes_entries(), 3);
    testing::expect_golden_frames(golden, intro_credits);
}

}  // namespace
}  // namespace hollomer
