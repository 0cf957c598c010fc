// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "runtime/run_state.h"
#include "resources/font.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

// Draws short strings with a tiny test font and checks the pixels and the x that draw_text hands
// back. Before each test the fixture opens an archive holding just that font, asks for its size,
// allocates the buffer and loads it, in that order. The screen is a plain buffer of 320 by 200
// bytes, one per pixel, that starts at zero, so a lit pixel is a non-zero byte. Tests that draw
// more than once clear it themselves in between.
class Font : public ::testing::Test {
protected:
    void SetUp() override {
        testing::open_test_archive(dir_, {{"DEMOFONT.BMF", testing::tiny_font_entry()}});
        int n = font_size("DEMOFONT.BMF");
        // font_size gives one less than the 4 header bytes and the glyphs together, so n + 1 is
        // the number of bytes in the font.
        font_.assign(2 * (n + 1), 0);
        load_font("DEMOFONT.BMF", font_);
    }
    // A member and not a local of SetUp, so it lasts as long as the test, which may still look up
    // names in the archive.
    testing::TempDir dir_;
    std::vector<uint8_t> font_;
    std::vector<uint8_t> screen_ = std::vector<uint8_t>(64000, 0);
};

// Leftmost column of glyph pixels drawn in row y, from x0 on.
int first_lit_column(const std::vector<uint8_t>& screen, int y, int x0) {
    for (int x = x0; x < 320; ++x)
        if (screen[320 * y + x]) return x;
    // No real column is -1, so a row with nothing drawn fails the comparisons below.
    return -1;
}

TEST_F(Font, SizeAndLoad) {
    const int glyphs = testing::tiny_font_last - testing::tiny_font_first + 1;
    EXPECT_EQ(font_size("DEMOFONT.BMF"), glyphs * 64 + 3);
    EXPECT_EQ(font_[0], 8);
    EXPECT_EQ(font_[3], testing::tiny_font_last);
    // A missing font has size 0 and raises no error.
    EXPECT_EQ(font_size("MISSING.BMF"), 0);
}

TEST_F(Font, GlyphEndPullsTheNextCharacterBack) {
    int16_t x = 10;
    draw_text("AB", x, 20, {}, 0, 0, 1, font_, screen_);
    // With a cell width of 8 this is 10 + 1 - 7 + 5 = 9. B was drawn at 16, so the returned x is
    // not the column where more text would follow.
    EXPECT_EQ(x, 10 - 1);                                 // x + spacing - (W - 1) + 5
    // The search starts at 15 to pass over the pixels of A, which is drawn from 10.
    EXPECT_EQ(first_lit_column(screen_, 22, 15), 16);     // B starts 6 pixels after A
}

TEST_F(Font, SpaceAndOutOfRangeAdvanceByCellWidthLessOne) {
    struct Case {
        const char* text;
        int16_t spacing;
    };
    // The last literal is in two parts because a hex escape takes in every hex digit that follows:
    // "\x01b" would be the single character 0x1B.
    const Case cases[] = {{" b", 1}, {" b", 4}, {"\x01" "b", 1}};
    for (const auto& c : cases) {
        std::fill(screen_.begin(), screen_.end(), 0);
        int16_t x = 50;
        draw_text(c.text, x, 20, {}, 0, 0, c.spacing, font_, screen_);
        EXPECT_EQ(x, 50 + c.spacing - 7 + 3) << c.text;  // only the 3-column 'b' pulls back
        // The b lands at 50 + 8 - 1 = 57 with spacing 1 and with spacing 4, so spacing does not
        // widen the gap left by a space.
        EXPECT_EQ(first_lit_column(screen_, 22, 0), 57) << "'" << c.text << "' spacing " << c.spacing;
    }
}

TEST_F(Font, ClipEdgesAreExclusiveAndOffsetWraps) {
    int16_t x = 100;
    TextClip clip{100, 20, 102, 27};
    draw_text("b", x, 20, clip, 192 - 128, 0, 1, font_, screen_);
    // Only column 101 lies inside; rows 21 to 26 inside, glyph rows 1 to 6 are lit.
    for (int y = 19; y <= 28; ++y)
        for (int px = 99; px <= 104; ++px) {
            bool inside = px == 101 && y >= 21 && y <= 26;
            EXPECT_EQ(screen_[320 * y + px] != 0, inside) << px << "," << y;
        }
    std::fill(screen_.begin(), screen_.end(), 0);
    x = 10;
    std::vector<uint8_t> font70 = font_;
    // Starts after the 4 header bytes, so the cell width and character range stay valid, and skips
    // zeros, which are the unlit pixels.
    for (size_t i = 4; i < font70.size(); ++i)
        if (font70[i]) font70[i] = 70;
    draw_text("b", x, 20, {}, 192, 0, 1, font70, screen_);
    EXPECT_EQ(screen_[320 * 22 + 10], 6);  // (70 + 192) mod 256
}

TEST_F(Font, NeverWritesOutsideTheDestination) {
    std::vector<uint8_t> strip(320 * 8 + 16, 0xCC);
    int16_t x = 0;
    // The strip has 8 rows and the text starts at row 4, so the lower half of each glyph falls
    // outside. Glyph row 4 is lit and would land at the start of the guard bytes.
    draw_text("bbbb", x, 4, {}, 0, 0, 1, font_, std::span<uint8_t>(strip.data(), 320 * 8));
    for (size_t i = 320 * 8; i < strip.size(); ++i) ASSERT_EQ(strip[i], 0xCC);
}

}  // namespace
}  // namespace hollomer
