// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "runtime/random.h"
#include "music/music.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "scenes/flag_memorial.h"
#include "scenes/scenes.h"
#include "support/scene_assets.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using namespace testing;

// Stripes and a canton, colour indices below 192.
std::vector<int16_t> flag_words() {
    // The flag is 200 x 104 words, so 41,600 bytes once packed. Stripes use 20-23 and 80-83 and
    // the canton 140 or 160; the wave moves an index by at most 12 either way, which keeps the
    // picture within 8-172 and clear of the text colours from 192 up.
    std::vector<int16_t> words(200 * 104);
    for (int y = 0; y < 104; ++y)
        for (int x = 0; x < 200; ++x)
            words[static_cast<size_t>(200 * y + x)] =
                static_cast<int16_t>(x < 80 && y < 56 ? 140 + (x / 6 + y / 6) % 2 * 20 : 20 + (y / 8) % 2 * 60 + x % 4);
    return words;
}

// With with_flag false the "FLAG.GFX" entry is left out altogether, which is a different case from
// an entry of zero bytes.
void open_flag_archive(const TempDir& dir, VsyncMode mode, std::vector<uint8_t> flag_gfx = le_words(flag_words()),
                       bool with_flag = true) {
    std::vector<TestEntry> entries = {{"DEMOFONT.BMF", rom_bmf_font()}, {"FLAG.PAL", test_palette_bytes(4)}};
    if (with_flag) entries.push_back({"FLAG.GFX", flag_gfx});
    // The filler sits directly behind the flag, so a loader that read past a short "FLAG.GFX"
    // would pick up 0x7F bytes and not the zeros the tests expect.
    entries.push_back({"AFTER.DAT", std::vector<uint8_t>(100, 0x7F)});
    open_test_archive(dir, entries);
    prepare_scene_run(mode);
}

bool all_bytes(const std::array<uint8_t, 768>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

// Pixels start after 4 leading bytes and rows are 214 apart, so (x 5, row 53) is byte 4 + 214 * 53
// + 5 = 11351. It returns a reference into the caller's flag.
uint8_t& image_pixel(FlagMemorial& flag, int x, int row) { return flag.flag_image[static_cast<size_t>(4 + 214 * row + x)]; }

// Fills the wave table by hand so that wave_flag can run without flag_setup or an archive. With
// one value in every flag pixel, any difference in the image comes from the wave alone.
FlagMemorial uniform_flag(int16_t value) {
    FlagMemorial flag;
    for (int t = 0; t < 64; ++t) flag.wave_table[static_cast<size_t>(t)] = flag_wave_entry(t);
    std::fill(flag.flag_pixels.begin(), flag.flag_pixels.end(), value);
    return flag;
}

TEST(FlagMemorial, CountsFramesTicksAndWaitsPerVsyncMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_flag_archive(dir, static_cast<VsyncMode>(mode));
        flag_memorial();
        SCOPED_TRACE(mode);
        // 64 wave entries, 104 rows, 5 between the set-up steps, then one a frame.
        EXPECT_EQ(music_tick_count(), 64u + 104u + 5u + 5u * 256u);
        // Five stretches of 256 frames make 1280, and only mode 3 waits for a retrace in each of
        // them.
        EXPECT_EQ(pc().clock.retraces, mode == 3 ? 1280 : 0);
        EXPECT_EQ(random_draw_count(), 0u);
        EXPECT_TRUE(all_bytes(pc().dac.entries, 0));
        EXPECT_TRUE(std::all_of(pc().vga.begin(), pc().vga.end(), [](uint8_t c) { return c == 0; }));
    }
}

TEST(FlagMemorial, WaveTableRows) {
    // The ranges include both ends and join without gaps, so all 64 table entries are checked; the
    // shift stays within -3 to 3.
    const std::tuple<int, int, int> rows[] = {{0, 1, 0},    {2, 5, 1},    {6, 10, 2},   {11, 21, 3},  {22, 26, 2},
                                              {27, 30, 1},  {31, 33, 0},  {34, 37, -1}, {38, 42, -2}, {43, 53, -3},
                                              {54, 58, -2}, {59, 62, -1}, {63, 63, 0}};
    for (auto [first, last, value] : rows)
        for (int t = first; t <= last; ++t) EXPECT_EQ(flag_wave_entry(t), value) << t;
}

TEST(FlagMemorial, ColumnShiftChangesColourIndicesByFourPerPixel) {
    struct Case {
        int column;                 // with phase 0: s = wave entry of the column
        int16_t value;
        int expect;
    };
    // The index becomes value - 4 * s, kept to 8 bits. Column 15 has s = 3: 100 gives 88, and 5
    // gives -7, stored as 249. Column 48 has s = -3: 100 gives 112, and 250 gives 262, stored as
    // 6.
    const Case cases[] = {{15, 5, 249}, {15, 100, 88}, {48, 100, 112}, {48, 250, 6}, {0, 5, 5}};
    for (const auto& c : cases) {
        FlagMemorial flag = uniform_flag(c.value);
        wave_flag(flag, 0);
        const int s = flag_wave_entry(c.column);
        for (int y = 0; y < 104; ++y) {
            // The column moves vertically first, and the row it lands on picks the sideways shift.
            // For column 48 and y 0 the row is -3, which masks to 61 with entry -1, so the pixel
            // is at x 48 - 1 + 8 = 55 in image row 5.
            const int row = y + s;                    // grid row, then shifted by its own wave
            const int x = c.column + flag_wave_entry((row) & 63) + 8;
            ASSERT_EQ(image_pixel(flag, x, row + 8), c.expect) << "column " << c.column << " y " << y;
        }
    }
}

TEST(FlagMemorial, RowsShiftAndEarlierFramesAreCleared) {
    // Value 9 shifted by up to 12 gives 253, 1, 5, 9, 13, 17 or 21: never 99, the marker below,
    // and never 0, so a non-zero pixel is a flag pixel.
    FlagMemorial flag = uniform_flag(9);
    std::fill(flag.flag_image.begin() + 4, flag.flag_image.end(), uint8_t{99});
    for (int phase = 63; phase >= 0; --phase) {
        wave_flag(flag, phase);
        for (int row = 0; row < 120; ++row) {
            for (int x = 0; x <= 210; ++x) ASSERT_NE(image_pixel(flag, x, row), 99) << phase << ":" << x << "," << row;
            // The flag reaches at most 8 + 199 + 3 = 210, so the last three columns of each
            // 214-pixel row must still hold the marker.
            for (int x = 211; x <= 213; ++x) ASSERT_EQ(image_pixel(flag, x, row), 99) << "column " << x << " written";
        }
        // The grid has to be empty again after each frame, or cells the next phase does not cover
        // would carry old flag pixels into its image.
        ASSERT_TRUE(std::all_of(flag.wave_grid.begin(), flag.wave_grid.end(), [](int16_t c) { return c == 0; }));
    }
    // Phase 0: image row 8 + 45 has shift -3 and starts at column 5; row 8 + 15 has shift 3
    // and ends at column 210. Both rows hold whole flag rows (grid rows 45 and 15 are full).
    FlagMemorial fresh = uniform_flag(9);
    wave_flag(fresh, 0);
    for (int x = 0; x < 214; ++x) {
        // Shift -3 puts the 200 pixels at 8 - 3 = 5 to 204, and shift 3 puts them at 11 to 210.
        EXPECT_EQ(image_pixel(fresh, x, 53) != 0, x >= 5 && x <= 204) << x;
        EXPECT_EQ(image_pixel(fresh, x, 23) != 0, x >= 11 && x <= 210) << x;
    }
}

TEST(FlagMemorial, TextIsOnScreenInBlackAndAppearsThroughThePalette) {
    TempDir dir;
    open_flag_archive(dir, VsyncMode::never);
    FlagMemorial flag;
    flag_setup(flag);
    EXPECT_TRUE(all_bytes(pc().dac.entries, 0));
    int text_pixels = 0;
    for (int y : {10, 11, 12, 13, 14, 15, 16, 17, 180, 181, 182, 183, 184, 185, 186, 187})
        for (int x = 0; x < 320; ++x) {
            const uint8_t c = pc().vga[320 * y + x];
            ASSERT_GE(c, 192) << x << "," << y;
            text_pixels += c > 193;
        }
    // Guards against two blank lines, which would pass the range check above.
    EXPECT_GT(text_pixels, 100);
    const Palette flag_palette = to_palette(test_palette_bytes(4));
    // Entries 0-191 are the flag's colours and equal in both palettes, so going from one text pair
    // to the other leaves the flag's colours alone.
    for (int i = 0; i < 3 * 192; ++i) {
        ASSERT_EQ(flag.first_text_palette[i], flag_palette[i]);
        ASSERT_EQ(flag.second_text_palette[i], flag_palette[i]);
    }
    // Fade frame 0 starts from the all-black working palette; holds never touch the DAC.
    flag_fade_frame(flag, 0);
    EXPECT_TRUE(all_bytes(pc().dac.entries, 0));
    for (int k = 1; k < 256; ++k) flag_fade_frame(flag, k);
    EXPECT_EQ(pc().dac.entries, flag.first_text_palette);
    // 5 is only a marker: any upload by the hold frame would replace it.
    pc().dac.entries.fill(5);
    flag_hold_frame(flag, 0);
    EXPECT_TRUE(all_bytes(pc().dac.entries, 5));
}

// Whether the two text lines on the display (rows 10-17 and 180-187), through the DAC, show the
// two rows of picture (320 x 16) under palette.
bool text_lines_look_like(const std::vector<uint8_t>& picture, const Palette& palette) {
    // Compares colours after the palette lookup, not indices, because the screen holds indices
    // from 192 up while picture holds the font's own. Picture rows 0-7 map to screen rows 10-17
    // and rows 8-15 to 180-187, so row 9 is screen row 181.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x) {
            const int screen_y = y < 8 ? 10 + y : 180 + y - 8;
            for (int c = 0; c < 3; ++c)
                if (pc().dac.entries[3 * pc().vga[320 * screen_y + x] + c] != palette[3 * picture[320 * y + x] + c])
                    return false;
        }
    return true;
}

// The viewer's text (VsyncMode 3, one retrace a frame, the fade's upload after its wait): the
// first pair as drawn under "FLAG.PAL" when the fade-in is done, the second pair when the
// cross-fade is done, and nothing but black before.
TEST(FlagMemorial, TextPairsShowAsDrawnUnderTheFlagPalette) {
    TempDir dir;
    open_flag_archive(dir, VsyncMode::always);
    const Palette flag_palette = to_palette(test_palette_bytes(4));
    std::vector<uint8_t> first(5120, 0), second(5120, 0);
    auto draw = [](const char* text, int16_t x, int16_t y, std::vector<uint8_t>& image) {
        draw_text(text, x, y, TextClip{-1, -1, 320, 16}, 192, 0, 1, run_state().font, image);
    };
    draw("in memory of the victims", 80, 0, first);
    draw("september 11, 2001", 100, 8, first);
    draw("united we stand", 107, 0, second);
    draw("united we fight", 109, 8, second);
    // If both pairs drew the same picture, the checks below could not tell whether the cross-fade
    // had happened.
    ASSERT_NE(first, second);
    std::map<int64_t, bool> seen;
    pc().hooks.on_retrace = [&] {
        const int64_t r = pc().clock.retraces;
        if (r == 1) seen[r] = all_bytes(pc().dac.entries, 0);
        // The fade-in's last upload follows retrace 256, so 257 is the first to see it finished;
        // 512 comes before the cross-fade's first upload. 769 and 1024 bound the second hold in
        // the same way.
        if (r == 257 || r == 512) seen[r] = text_lines_look_like(first, flag_palette);
        if (r == 769 || r == 1024) seen[r] = text_lines_look_like(second, flag_palette);
    };
    flag_memorial();
    // A retrace that never came has no entry in seen, and the lookup then yields false, so it
    // fails too.
    for (int64_t r : {1, 257, 512, 769, 1024}) EXPECT_TRUE(seen[r]) << "retrace " << r;
}

TEST(FlagMemorial, ShortOrMissingFlagGivesColourZero) {
    struct Case {
        const char* what;
        bool present;
        size_t bytes;
    };
    // 101 bytes end in the middle of a word: pixels 0-49 are whole, pixel 50 has just its low byte
    // (140) with a zero high byte, and the rest are 0.
    const Case cases[] = {{"missing", false, 0}, {"101 bytes", true, 101}, {"empty", true, 0}, {"whole", true, 41600}};
    for (const auto& c : cases) {
        TempDir dir;
        auto bytes = le_words(flag_words());
        bytes.resize(c.bytes);
        open_flag_archive(dir, VsyncMode::never, bytes, c.present);
        FlagMemorial flag;
        flag_setup(flag);
        const auto words = flag_words();
        for (size_t i = 0; i < words.size(); ++i) {
            const int16_t expect = 2 * i + 1 < c.bytes ? words[i] : 2 * i < c.bytes ? words[i] & 0xFF : 0;
            ASSERT_EQ(flag.flag_pixels[i], expect) << c.what << " pixel " << i;
        }
    }
}

TEST(FlagMemorial, GoldenFrames) {
    TempDir dir;
    open_flag_archive(dir, VsyncMode::always);
    // The hashes are taken at retraces, so the scene must run in the mode that waits for them, and
    // the hook must be in place before it starts.
    RetraceHashes hashes{{1, 128, 400, 640, 900, 1150, 1279}, {}};
    hash_at_retraces(hashes);
    flag_memorial();
    const std::map<int64_t, std::string> expect = {
        {1, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},      // black
        {128, "0d048d8ae35a9ce36cdcf6529bf89ccb73ac64233661dca7038f26d7bc85ce75"},    // fade-in
        {400, "017c0334feafe94b02d507ceb59e673d2552afe5c5678a81a4c0cfcec131c0f4"},    // hold
        {640, "9b20b859109e3ab70c4cb7ed9ec1e32953040ee07a9da952d674ddb6d4dd6669"},    // cross-fade
        {900, "716089973442710106c2dd4f86b8b740e79d7df62e71b58a60e56112cf21de3f"},    // hold
        {1150, "15a0894bc3dcea8de90fe9ea6bbfe9b95dc63e896ec7a9b40501cb4a8a2abd17"},   // fade-out
        {1279, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},   // black
    };
    // Comparing whole maps also fails when a listed retrace was never reached.
    EXPECT_EQ(hashes.taken, expect);
}

}  // namespace
}  // namespace hollomer
