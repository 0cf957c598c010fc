// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/terminal/ansi_text.h"
#include "host/display/cp437.h"

namespace hollomer {
namespace {

TEST(AnsiText, SmallScreenGolden) {
    // 3 x 2 cells: grey on black; yellow on blue twice (one run); then a black blank, a
    // blinking light red on black, and bright white on red.
    const std::vector<uint8_t> cells = {'A', 0x07, 0x01, 0x1E, 0xC9, 0x1E,
                                        0x00, 0x00, 'z', 0x8C, 0xDB, 0x4F};
    // One colour sequence covers a run of equal attributes, and the reset before the line feed
    // keeps a background from spilling past its row. The last row has no line feed, so the cursor
    // goes back from row 1: one up to row 0, one right to column 1.
    const std::string expected =
        "\x1b[0;37;40mA\x1b[0;93;44m\u263A\u2554\x1b[0m\n"
        "\x1b[0;30;40m \x1b[0;5;91;40mz\x1b[0;97;41m\u2588\x1b[0m"
        "\r\x1b[1A\x1b[1C";
    EXPECT_EQ(text_cells_to_ansi(cells, 3, 2, 0, 1), expected);
}

TEST(AnsiText, EndScreenBlockLeavesTheCursorAtRow23Column1) {
    std::vector<uint8_t> cells(4000);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = 'x';
        cells[i + 1] = 0x02;
    }
    const std::string out = text_cells_to_ansi(cells, 80, 25, 22, 0);
    const std::string row = "\x1b[0;32;40m" + std::string(80, 'x') + "\x1b[0m";
    std::string expected;
    for (int r = 0; r < 25; ++r) expected += row + (r < 24 ? "\n" : "");
    // From row 24, where the text ended, two up is row 22. Column 0 gets no move to the right:
    // terminals take a count of 0 as 1.
    expected += "\r\x1b[2A";
    EXPECT_EQ(out, expected);
}

TEST(AnsiText, AttributeColoursMapVgaOrderToAnsi) {
    struct Case {
        uint8_t attribute;
        const char* sgr;
    };
    // VGA has blue in bit 0 and red in bit 2, ANSI the other way round: 1 gives 34, 4 gives 31.
    // 0xC9 is blink (5), foreground 9 (94) and background 4 (41).
    const Case cases[] = {{0x07, "\x1b[0;37;40m"},   {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"},
                          {0x06, "\x1b[0;33;40m"},   {0x0E, "\x1b[0;93;40m"}, {0x08, "\x1b[0;90;40m"},
                          {0x70, "\x1b[0;30;47m"},   {0x30, "\x1b[0;30;46m"}, {0xC9, "\x1b[0;5;94;41m"},
                          {0xFF, "\x1b[0;5;97;47m"}};
    for (const auto& c : cases) EXPECT_EQ(attribute_sgr(c.attribute), c.sgr) << int(c.attribute);
}

TEST(AnsiText, PrintedTextColoursOnlyWhatIsNotTheConsoleGrey) {
    const std::vector<PrintedText> prints = {{"name: ", 0x07, false}, {"hollow", 0x0F, true}, {"", 0x07, true}};
    // The empty last piece still ends its line, hence the second line feed.
    EXPECT_EQ(printed_text_to_terminal(prints, true), "name: \x1b[0;97;40mhollow\x1b[0m\n\n");
    EXPECT_EQ(printed_text_to_terminal(prints, false), "name: hollow\n\n");
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it gives a space, as 0x20 does.
    for (int c = 1; c < 256; ++c) seen.insert(cp437_to_unicode(static_cast<uint8_t>(c)));
    EXPECT_EQ(seen.size(), 255u);
    EXPECT_EQ(cp437_to_unicode(0), U' ');
    EXPECT_EQ(cp437_to_unicode('A'), U'A');
    EXPECT_EQ(cp437_to_unicode(0x03), U'\u2665');
    EXPECT_EQ(cp437_to_unicode(0x7F), U'\u2302');
    EXPECT_EQ(cp437_to_unicode(0x9B), U'\u00A2');
    EXPECT_EQ(cp437_to_unicode(0xB0), U'\u2591');
    EXPECT_EQ(cp437_to_unicode(0xC4), U'\u2500');
    EXPECT_EQ(cp437_to_unicode(0xDB), U'\u2588');
    EXPECT_EQ(cp437_to_unicode(0xE1), U'\u00DF');
    EXPECT_EQ(cp437_to_unicode(0xFE), U'\u25A0');
    std::string utf8;
    // Code points of two, three and four bytes; each call must keep what the string already holds.
    append_utf8(utf8, U'\u00E9');
    append_utf8(utf8, U'\u2554');
    append_utf8(utf8, U'\U0001F600');
    EXPECT_EQ(utf8, "\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace hollomer
