// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/display/cp437.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_keys.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "resources/text_transition.h"

namespace hollomer {
namespace {

// Three bytes per palette entry, so entry 2 occupies bytes 6 to 8. The channels take the DAC's own
// 0 to 63 range, not 0 to 255: a 63 here comes out as 255 in the frames below.
void set_dac(Machine& m, int entry, uint8_t r, uint8_t g, uint8_t b) {
    m.dac.entries[3 * entry] = r;
    m.dac.entries[3 * entry + 1] = g;
    m.dac.entries[3 * entry + 2] = b;
}

// The right and bottom edges are excluded, so neighbouring areas can share a coordinate: 0 to 160
// and 160 to 320 meet without overlap. Nothing is clipped; the caller must stay within 320 by 200.
void fill(Machine& m, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) m.vga[y * screen_width + x] = colour;
}

// A 4x3 half-block picture: red | green over the top third, blue across the middle, black below.
std::unique_ptr<Machine> small_picture() {
    // Each of the 4x3 half-block pixels covers 80 by about 66.7 screen pixels, which is why the
    // bands break at rows 66 and 133. Rows 133 to 199 keep colour 0, which the golden frames show
    // as black. The caller owns the machine and may go on drawing in it.
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::mode13h;
    set_dac(*m, 1, 63, 0, 0);
    set_dac(*m, 2, 0, 63, 0);
    set_dac(*m, 3, 0, 0, 63);
    fill(*m, 0, 0, 160, 66, 1);
    fill(*m, 160, 0, 320, 66, 2);
    fill(*m, 0, 66, 320, 133, 3);
    return m;
}

// The front end composes a frame only when the display key changed: every input of the grid
// changes the key, and an unchanged display keeps it.
TEST(TerminalFrame, DisplayKeyChangesWithEverythingTheGridShows) {
    // The change gets the size as well as the machine, because the key depends on both.
    struct Case {
        const char* what;
        DisplayMode mode;
        std::function<void(Machine&, TerminalSize&)> change;
        bool changes_key;
    };
    // The changes hit the far ends of the data, to catch a key that stops short: pixel 63999 is
    // the last on the screen, and DAC byte 767 is the blue of entry 255. Text byte 4159 is the
    // last attribute of row 25, the 26th row (26 * 160 - 1). That row lies below the visible 25
    // but can scroll into view, so it has to count.
    const Case cases[] = {
        {"nothing in mode 13h", DisplayMode::mode13h, [](Machine&, TerminalSize&) {}, false},
        {"nothing in text mode", DisplayMode::text, [](Machine&, TerminalSize&) {}, false},
        {"a pixel", DisplayMode::mode13h, [](Machine& m, TerminalSize&) { m.vga[320 * 199 + 319] ^= 1; }, true},
        {"a DAC entry", DisplayMode::mode13h, [](Machine& m, TerminalSize&) { m.dac.entries[767] ^= 1; }, true},
        {"the size", DisplayMode::mode13h, [](Machine&, TerminalSize& s) { s.rows -= 1; }, true},
        {"the mode", DisplayMode::mode13h, [](Machine& m, TerminalSize&) { m.mode = DisplayMode::text; }, true},
        {"a character", DisplayMode::text, [](Machine& m, TerminalSize&) { m.text[4159] ^= 1; }, true},
        {"the row scan", DisplayMode::text, [](Machine& m, TerminalSize&) { m.crtc.preset_row_scan ^= 1; }, true},
    };
    for (const Case& c : cases) {
        auto m = std::make_unique<Machine>();
        m->mode = c.mode;
        TerminalSize size{160, 60};
        std::vector<uint8_t> before, after;
        // Both keys come from the same machine and size, before and after the change. With the two
        // "nothing" cases this also shows that composing the key twice gives the same bytes.
        terminal_display_key(*m, size, before);
        c.change(*m, size);
        terminal_display_key(*m, size, after);
        EXPECT_EQ(before != after, c.changes_key) << c.what;
    }
}

TEST(TerminalFrame, PictureFitsAtFourToThree) {
    struct Case {
        TerminalSize size;
        PictureFit expect;
    };
    // Column and row are in terminal cells, width is in columns and height in half rows, two to a
    // cell. For 80x24 the height is 48, the width 48 * 4 / 3 = 64 and the left margin (80 - 64) /
    // 2 = 8. For 80x25 the width 66.7 is cut to 66. At 400x200 the size stops at 320x240, which is
    // 120 cells high, so the top margin is (200 - 120) / 2 = 40.
    const Case cases[] = {
        {{160, 60}, {0, 0, 160, 120}},
        {{80, 24}, {8, 0, 64, 48}},
        {{80, 25}, {7, 0, 66, 50}},
        {{400, 200}, {40, 40, 320, 240}},   // never wider than the picture
        {{4, 2}, {0, 0, 4, 3}},
    };
    for (const auto& c : cases) {
        PictureFit f = fit_picture(c.size);
        EXPECT_EQ(f.column, c.expect.column) << c.size.columns << "x" << c.size.rows;
        EXPECT_EQ(f.row, c.expect.row) << c.size.columns << "x" << c.size.rows;
        EXPECT_EQ(f.width, c.expect.width) << c.size.columns << "x" << c.size.rows;
        EXPECT_EQ(f.height, c.expect.height) << c.size.columns << "x" << c.size.rows;
    }
}

TEST(TerminalFrame, Mode13hGoldenInTrueColour) {
    auto m = small_picture();
    // Two terminal rows give four half rows, of which the picture fills three; the fourth stays
    // black. In the upper half block the foreground is the top pixel and the background the bottom
    // one, so row 1 is red or green over blue. A colour is sent again only when it differs from
    // the one in force: green changes the foreground alone, and the blank cells of row 2 need just
    // a background.
    TerminalGrid grid = compose_terminal_grid(*m, {4, 2}, TerminalColours::truecolor);
    EXPECT_EQ(encode_terminal_frame(grid, nullptr),
              "\x1b[?2026h"
              "\x1b[1;1H\x1b[0;38;2;255;0;0;48;2;0;0;255m\u2580\u2580"
              "\x1b[38;2;0;255;0m\u2580\u2580"
              "\x1b[2;1H\x1b[48;2;0;0;0m    "
              "\x1b[?2026l");
}

TEST(TerminalFrame, NextFrameSendsOnlyChangedCells) {
    auto m = small_picture();
    TerminalGrid first = compose_terminal_grid(*m, {4, 2}, TerminalColours::truecolor);
    // With no cell changed the result is an empty string, without even the begin and end marks of
    // a synchronised update. The transition test below relies on this to detect change.
    EXPECT_EQ(encode_terminal_frame(first, &first), "");
    // This is column 3 of the third half row, so a single cell changes: row 2, column 4 in the
    // terminal's count from 1. It becomes blue over black.
    fill(*m, 240, 133, 320, 200, 3);   // the bottom right pixel turns blue
    TerminalGrid second = compose_terminal_grid(*m, {4, 2}, TerminalColours::truecolor);
    EXPECT_EQ(encode_terminal_frame(second, &first),
              "\x1b[?2026h\x1b[2;4H\x1b[0;38;2;0;0;255;48;2;0;0;0m\u2580\x1b[?2026l");
    // Two changes on one row: the cursor steps forward over the unchanged cell.
    set_dac(*m, 2, 63, 63, 63);
    // Together with the new palette entry this turns cells 0, 2 and 3 of the top row white over
    // blue: cell 0 by its pixels, cells 2 and 3 because colour 2 itself changed from green. Cell 1
    // stays red and is the one stepped over.
    fill(*m, 0, 0, 80, 66, 2);
    TerminalGrid third = compose_terminal_grid(*m, {4, 2}, TerminalColours::truecolor);
    EXPECT_EQ(encode_terminal_frame(third, &second),
              "\x1b[?2026h\x1b[1;1H\x1b[0;38;2;255;255;255;48;2;0;0;255m\u2580"
              "\x1b[C\u2580\u2580\x1b[?2026l");
    // A terminal of another size gets every cell again.
    TerminalGrid wider = compose_terminal_grid(*m, {8, 3}, TerminalColours::truecolor);
    // Cell positions of two sizes don't correspond, so the earlier grid is ignored and the output
    // equals that of a first frame.
    EXPECT_EQ(encode_terminal_frame(wider, &third), encode_terminal_frame(wider, nullptr));
}

TEST(TerminalFrame, CellsAverageThePixelsTheyCover) {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::mode13h;
    set_dac(*m, 1, 63, 0, 0);
    fill(*m, 0, 0, 80, 200, 1);   // a quarter of the picture: half of the left cell
    // Each of the two columns covers 160 screen pixels. In the left one 80 are red and 80 black,
    // so its red is 255 / 2 = 127.5, rounded to 128.
    TerminalGrid grid = compose_terminal_grid(*m, {2, 1}, TerminalColours::truecolor);
    // Stops the test here if the count is wrong, as the next lines index the cells.
    ASSERT_EQ(grid.cells.size(), 2u);
    EXPECT_EQ(grid.cells[0].foreground, terminal_rgb(128, 0, 0));
    EXPECT_EQ(grid.cells[1].glyph, U' ');   // black over black
}

TEST(TerminalFrame, FallsBackToThe256ColourPalette) {
    auto m = small_picture();
    // The same picture as in the true colour golden, so the two differ just in how colours are
    // written. In the colour cube an index is 16 + 36r + 6g + b with levels 0 to 5: full red is 16
    // + 180 = 196, green 46, blue 21 and black 16.
    TerminalGrid grid = compose_terminal_grid(*m, {4, 2}, TerminalColours::cube256);
    EXPECT_EQ(encode_terminal_frame(grid, nullptr),
              "\x1b[?2026h"
              "\x1b[1;1H\x1b[0;38;5;196;48;5;21m\u2580\u2580"
              "\x1b[38;5;46m\u2580\u2580"
              "\x1b[2;1H\x1b[48;5;16m    "
              "\x1b[?2026l");
    struct Case {
        uint8_t r, g, b, expect;
    };
    // Both the cube, with levels 0, 95, 135, 175, 215 and 255, and the grey ramp, 8 to 238 in
    // steps of 10, compete for the nearest match. 240,240,240 goes to grey 238 (255) rather than
    // cube white. 47,48,0 is not grey, yet grey 28 (234) wins: its squared distance is 361 + 400 +
    // 784 = 1545, against 4418 for the best cube colour, 0,95,0.
    const Case cases[] = {
        {0, 0, 0, 16},     {255, 255, 255, 231}, {128, 128, 128, 244}, {8, 8, 8, 232},
        {95, 135, 175, 67}, {100, 0, 0, 52},     {240, 240, 240, 255}, {0, 95, 0, 22}, {47, 48, 0, 234},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_xterm_colour(c.r, c.g, c.b), c.expect)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(TerminalFrame, TextGoldenWithColoursAndBlink) {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::text;
    // Character and attribute pairs. The attribute has the foreground in its low four bits, the
    // background in the next three and blink in the top bit: 0x1E is yellow on blue, sent as 93
    // and 44, and 0x8C is blinking bright red on black, sent as 5, 91 and 40. The space after it
    // turns blinking off with 25 but sends no foreground, since none would show.
    const uint8_t cells[] = {'H', 0x1E, 'i', 0x1E, 0xDB, 0x8C, ' ', 0x07};
    std::copy(std::begin(cells), std::end(cells), m->text.begin());
    // Character 0 has to come out as a blank in the same colours as the space before it, so row 2
    // of the golden needs no colour codes.
    for (int c = 0; c < 4; ++c) m->text[160 + 2 * c + 1] = 0x07;   // row 1: character 0
    // The top left 4x2 cells of a terminal just large enough for the text screen.
    const TerminalGrid whole = compose_terminal_grid(*m, {80, 25}, TerminalColours::truecolor);
    // The small grid is cut out by hand, because composing at 4x2 would give the shrunken screen
    // with its message instead of the cells themselves.
    TerminalGrid grid;
    grid.size = {4, 2};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) grid.cells.push_back(whole.cells[static_cast<size_t>(r) * 80 + c]);
    EXPECT_EQ(encode_terminal_frame(grid, nullptr),
              "\x1b[?2026h"
              "\x1b[1;1H\x1b[0;93;44mHi\x1b[5;91;40m\u2588\x1b[25m "
              "\x1b[2;1H    "
              "\x1b[?2026l");
}

TEST(TerminalFrame, TextScreenIsCentredAndFollowsTheRowScan) {
    struct Case {
        uint8_t row_scan;
        int offset;
    };
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}};
    for (const auto& c : cases) EXPECT_EQ(text_row_offset(c.row_scan), c.offset) << int(c.row_scan);

    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::text;
    // One letter per row, A to Z, including row 25 below the visible screen, so a glyph tells
    // which row of text memory it came from.
    for (int row = 0; row <= 25; ++row) m->text[160 * row] = static_cast<uint8_t>('A' + row);
    // At 84x29 the margins are (84 - 80) / 2 = 2 columns and (29 - 25) / 2 = 2 rows. The text
    // therefore starts in column 2 and fills terminal rows 2 to 26.
    auto first_column = [&](uint8_t scan, int terminal_row) {
        m->crtc.preset_row_scan = scan;
        TerminalGrid grid = compose_terminal_grid(*m, {84, 29}, TerminalColours::truecolor);
        return grid.cells[static_cast<size_t>(terminal_row) * 84 + 2].glyph;
    };
    EXPECT_EQ(first_column(7, 2), U'A');
    EXPECT_EQ(first_column(7, 26), U'Y');
    EXPECT_EQ(first_column(8, 2), U'B');
    EXPECT_EQ(first_column(8, 26), U'Z');   // the row below the screen has come into view
}

TEST(TerminalFrame, TextTransitionMovesOneRowEverySixteenFrames) {
    // This test runs on the shared machine behind pc(), unlike the others that compose from their
    // own. Starting from a reset matters because the retrace numbers expected below are absolute.
    reset_machine();
    set_text_mode();
    TextScreen old_screen{}, new_screen{};
    for (int i = 0; i < text_screen_bytes; i += 2) {
        // The new screen has one letter per row, A in row 0 to Y in row 24, so each row that
        // scrolls in differs from the one it replaces. The old screen is all zero bytes.
        new_screen[i] = static_cast<uint8_t>('A' + i / 160);
        new_screen[i + 1] = 0x1F;
    }
    std::vector<int> changed_at;
    // The frame to compare the first retrace with; it must be taken after the mode is set and
    // before the reveal starts.
    TerminalGrid shown = compose_terminal_grid(pc(), {80, 25}, TerminalColours::truecolor);
    // Runs at each retrace during the reveal and compares the display with the frame of the
    // retrace before, noting the retrace count whenever a cell differs.
    pc().hooks.on_retrace = [&] {
        TerminalGrid grid = compose_terminal_grid(pc(), {80, 25}, TerminalColours::truecolor);
        if (!encode_terminal_frame(grid, &shown).empty())
            changed_at.push_back(static_cast<int>(pc().clock.retraces));
        // Moved only after the comparison, so every retrace is measured against its direct
        // predecessor.
        shown = std::move(grid);
    };
    text_screen_reveal(old_screen, new_screen);
    // Each row comes up when its scroll is half done, and the coarse scroll that follows shows
    // the same cells again.
    ASSERT_EQ(changed_at.size(), 25u);
    // Row 0 appears at retrace 9, row 1 at 25 and the last one at 16 * 24 + 9 = 393.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(changed_at[row], 16 * row + 9) << "row " << row;
    EXPECT_EQ(shown.cells[0].glyph, U'A');
    EXPECT_EQ(shown.cells[24 * 80].glyph, U'Y');
    // The hook refers to local variables of this test, while the machine it hangs on lives on.
    pc().hooks.on_retrace = nullptr;
}

TEST(Cp437, MapsGlyphsAndEncodesUtf8) {
    struct Case {
        uint8_t code;
        const char* utf8;
    };
    // Code 0 becomes a space, and control codes such as 0x01 become the pictures that DOS shows
    // for them. The codes between them give one, two and three byte UTF-8.
    const Case cases[] = {{0x00, " "},          {0x41, "A"},          {0x01, "\u263A"},
                          {0x7F, "\u2302"},      {0x82, "\u00E9"},     {0xB0, "\u2591"},
                          {0xC9, "\u2554"},      {0xDB, "\u2588"},     {0xE1, "\u00DF"},
                          {0xFB, "\u221A"}};
    for (const auto& c : cases) {
        std::string out;
        append_utf8(out, cp437_to_unicode(c.code));
        EXPECT_EQ(out, c.utf8) << std::hex << int(c.code);
    }
    // No CP437 glyph needs four bytes, so the longest form is tested on its own.
    std::string four;
    append_utf8(four, U'\U0001F600');
    EXPECT_EQ(four, "\xF0\x9F\x98\x80");
    // The way back is used for typed characters: a key that has no CP437 code gives an empty
    // optional rather than a substitute.
    EXPECT_EQ(unicode_to_cp437(U'\u00E9'), 0x82);
    EXPECT_EQ(unicode_to_cp437(U'\u4E00'), std::nullopt);
}

// Bytes as one read of the terminal gives them; an empty one is a look that found nothing.
struct Chunk {
    const char* bytes;
    int64_t at_ms;
};

// One row of the table below. The trailing members have defaults, so a row names them only when it
// expects something other than keys.
struct KeyCase {
    const char* what;
    std::vector<Chunk> chunks;
    int64_t idle_at_ms;                 // when the parser is asked after the last chunk
    std::vector<KeyPress> expect;
    bool interrupt = false;
    // Counts rather than flags: several presses in one read must each be reported.
    int screenshots = 0;
    int recordings = 0;
    bool suspend = false;
};

// Every look at the terminal feeds what it read and then lets the parser see the time, as the
// terminal front end does.
TEST(TerminalKeys, BytesBecomeBiosKeys) {
    // Character first, then scan code. Keys without a character carry 0 there and are told apart
    // by the scan code; letters come with scan code 0.
    const KeyPress up{0, 72}, down{0, 80}, left{0, 75}, right{0, 77};
    const KeyPress enter{13, 28}, space{32, 57}, esc{27, 1}, f1{0, 59}, f5{0, 63}, f10{0, 68};
    // A lone Esc may be the start of a sequence, so it is held back: still pending at 10 ms,
    // joined by a "[" at 20 ms, reported by 50 ms. After two Escs the rest decides: "x" gives Esc
    // and a dropped Alt+X, while "[A" is Alt+Up and gives nothing. In "1;5A" the number after the
    // semicolon is 1 plus Shift 1, Alt 2, Ctrl 4, so 5 is Ctrl and 3 is Alt. In a new row, split
    // the literal if a hex digit follows "\x1b", or C++ takes it into the escape.
    const KeyCase cases[] = {
        {"arrows", {{"\x1b[A\x1b[B\x1b[D\x1b[C", 0}}, 0, {up, down, left, right}},
        {"application arrows", {{"\x1bOA\x1bOB", 0}}, 0, {up, down}},
        {"enter space letters", {{"\r \n a", 0}}, 0, {enter, space, enter, space, {'a', 0}}},
        {"lone esc waits", {{"\x1b", 0}}, 10, {}},
        {"lone esc after the timeout", {{"\x1b", 0}}, 60, {esc}},
        {"lone esc, then a key", {{"\x1b", 0}, {"", 45}, {"q", 50}}, 50, {esc, {'q', 0}}},
        {"two escs", {{"\x1b\x1b", 0}}, 60, {esc, esc}},
        {"esc, then alt+x", {{"\x1b\x1bx", 0}}, 60, {esc}},
        {"split arrow", {{"\x1b", 0}, {"[", 20}, {"B", 30}}, 40, {down}},
        {"split arrow, late end", {{"\x1b[", 0}, {"A", 30}}, 100, {up}},
        {"split after the timeout", {{"\x1b", 0}}, 0, {}},
        {"a whole sequence after a long wait", {{"", 0}, {"\x1b[A", 500}}, 500, {up}},
        {"ctrl+up is up", {{"\x1b[1;5A", 0}}, 0, {up}},
        {"tilde keys", {{"\x1b[5~\x1b[3~\x1b[15~\x1b[21~", 0}}, 0, {{0, 73}, {0, 83}, f5, f10}},
        {"f1 in xterm, vt220, the linux console, with ctrl", {{"\x1bOP\x1b[11~\x1b[[A\x1b[1;5P", 0}}, 0, {f1, f1, f1, f1}},
        {"f5 on the linux console", {{"\x1b[[E", 0}}, 0, {f5}},
        {"unknown sequences dropped", {{"\x1b[200~x\x1b[Z\x1b[M\x1b[27u", 0}}, 0, {{'x', 0}}},
        {"alt+x", {{"\x1bx", 0}}, 60, {}},
        {"alt+x split over reads", {{"\x1b", 0}, {"x", 10}}, 60, {}},
        {"alt+enter", {{"\x1b\r", 0}}, 60, {}},
        {"alt+letter with a character beyond ascii", {{"\x1b\xC3\xA9", 0}}, 60, {}},
        {"alt+[ and alt+O alone", {{"\x1b[", 0}, {"", 60}, {"\x1bO", 70}}, 200, {}},
        {"alt+up in xterm and rxvt", {{"\x1b[1;3A\x1b\x1b[A\x1b\x1bOB", 0}}, 60, {}},
        {"alt+f4", {{"\x1b[1;3S", 0}}, 0, {}},
        {"esc [ then enter", {{"\x1b[\r", 0}}, 0, {enter}},
        {"ctrl+f5", {{"\x1b[15;5~", 0}}, 0, {}, false, 1},
        {"ctrl+f5 in rxvt", {{"\x1b[15^", 0}}, 0, {}, false, 1},
        {"ctrl+f5 split over reads", {{"\x1b[15", 0}, {";5~", 10}}, 60, {}, false, 1},
        {"ctrl+shift+f5, ctrl+alt+f5, rxvt's ctrl+shift+f5", {{"\x1b[15;6~\x1b[15;7~\x1b[15@", 0}}, 0, {}, false, 0, 3},
        {"shift+f5 is f5", {{"\x1b[15;2~", 0}}, 0, {f5}},
        {"ctrl+c", {{"a\x03", 0}}, 0, {{'a', 0}}, true},
        {"esc then ctrl+c", {{"\x1b\x03", 0}}, 0, {}, true},
        {"ctrl+z is no key", {{"a\x1a", 0}}, 0, {{'a', 0}}, false, 0, 0, true},
        {"utf-8 split over reads", {{"\xC3", 0}, {"\xA9", 5}}, 5, {{0x82, 0}}},
        {"backspace and tab", {{"\x7f\t", 0}}, 0, {{8, 14}, {9, 15}}},
    };
    for (const auto& c : cases) {
        // A parser keeps unfinished bytes between reads, so each case gets a new one. The input,
        // in contrast, collects the results of all chunks of the case.
        TerminalKeyParser parser;
        TerminalInput input;
        for (const auto& chunk : c.chunks) {
            // The table is in milliseconds and the parser takes microseconds. Bytes go in before
            // the time is looked at, so a sequence is completed by what has just arrived before a
            // timeout can apply.
            terminal_keys_feed(parser, chunk.bytes, chunk.at_ms * 1000, input);
            terminal_keys_idle(parser, chunk.at_ms * 1000, input);
        }
        terminal_keys_idle(parser, c.idle_at_ms * 1000, input);
        // Guards the indexing below; a wrong count ends the whole test, so later rows of the table
        // are not tried.
        ASSERT_EQ(input.keys.size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_EQ(input.keys[i].character, c.expect[i].character) << c.what << " key " << i;
            EXPECT_EQ(input.keys[i].scan_code, c.expect[i].scan_code) << c.what << " key " << i;
        }
        EXPECT_EQ(input.interrupt, c.interrupt) << c.what;
        EXPECT_EQ(input.screenshot_keys, c.screenshots) << c.what;
        EXPECT_EQ(input.record_keys, c.recordings) << c.what;
        EXPECT_EQ(input.suspend, c.suspend) << c.what;
    }
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

// Glyphs alone, without colours; the cells are stored row by row.
std::u32string row_text(const TerminalGrid& grid, int row) {
    std::u32string text;
    for (int c = 0; c < grid.size.columns; ++c) text += grid.cells[static_cast<size_t>(row) * grid.size.columns + c].glyph;
    return text;
}

TEST(TerminalFrame, TextInATerminalSmallerThan80x25SaysSoAndShrinksTheScreen) {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::text;
    // A screen of white on blue, with a red bar on its lower half.
    for (int i = 0; i < 2000; ++i) {
        m->text[2 * i] = ' ';
        // Cell 1000 is the middle of row 12, so red begins there. 0x1F has background 1, blue, and
        // 0x40 has background 4, red; every character is a space, so backgrounds are all that
        // shows.
        m->text[2 * i + 1] = i >= 1000 ? 0x40 : 0x1F;
    }
    // One column short, two rows short, and two far smaller sizes. 80x24 is missing on purpose: it
    // has a rule of its own, tested below.
    for (TerminalSize size : {TerminalSize{79, 25}, TerminalSize{80, 23}, TerminalSize{40, 12}, TerminalSize{12, 3}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        const TerminalGrid grid = compose_terminal_grid(*m, size, TerminalColours::truecolor);
        // The message is cut at the terminal's width; where the terminal is wider, substr stops at
        // the end of the message.
        const std::u32string line(small_terminal_line.substr(0, static_cast<size_t>(size.columns)));
        EXPECT_EQ(row_text(grid, 0).substr(0, line.size()), line);
        // Below it the screen as half blocks: blue above, red below, in the middle column.
        const int middle = size.columns / 2;
        bool blue = false, red = false;
        for (int r = 1; r < size.rows; ++r) {
            const TerminalCell& cell = grid.cells[static_cast<size_t>(r) * size.columns + middle];
            // Either half of a cell may hold the colour. An exact match needs a half-block pixel
            // that lies wholly within one colour, as a mixed one would average the two.
            blue |= cell.foreground == terminal_rgb(0, 0, 0xAA) || cell.background == terminal_rgb(0, 0, 0xAA);
            red |= cell.foreground == terminal_rgb(0xAA, 0, 0) || cell.background == terminal_rgb(0xAA, 0, 0);
        }
        EXPECT_TRUE(blue);
        EXPECT_TRUE(red);
    }
    // 80x25 and more: the cells themselves.
    const TerminalGrid full = compose_terminal_grid(*m, {80, 25}, TerminalColours::truecolor);
    // At full size the colour is a terminal palette number, not an RGB value. Blue is 1 in a DOS
    // attribute but 4 in the ANSI order.
    EXPECT_EQ(full.cells[0].background, terminal_ansi(4));
}

// 80x24, the size most terminals open at, is one row short of the text screen: it shows the
// cells themselves without the top row (a title or border on a DOS screen, where the bottom row
// holds the keys), following the row scan as at 80x25.
TEST(TerminalFrame, TextInATerminalOneRowShortLeavesOutTheTopRow) {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::text;
    for (int row = 0; row <= 25; ++row) m->text[160 * row] = static_cast<uint8_t>('A' + row);
    // The wider size checks that the text is still centred across: its margin is (100 - 80) / 2 =
    // 10 columns.
    for (TerminalSize size : {TerminalSize{80, 24}, TerminalSize{100, 24}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        // The loop body leaves the row scan at 8, so the second size has to start by putting it
        // back.
        m->crtc.preset_row_scan = 0;
        const TerminalGrid grid = compose_terminal_grid(*m, size, TerminalColours::truecolor);
        const int column = (size.columns - 80) / 2;
        // Row 0, the A, is left out: terminal rows 0 to 23 show text rows 1 to 24, B to Y. A row
        // scan of 8 moves this on by one, to C and Z.
        EXPECT_EQ(grid.cells[static_cast<size_t>(column)].glyph, U'B');
        EXPECT_EQ(grid.cells[static_cast<size_t>(23 * size.columns + column)].glyph, U'Y');
        m->crtc.preset_row_scan = 8;
        const TerminalGrid scrolled = compose_terminal_grid(*m, size, TerminalColours::truecolor);
        EXPECT_EQ(scrolled.cells[static_cast<size_t>(column)].glyph, U'C');
        EXPECT_EQ(scrolled.cells[static_cast<size_t>(23 * size.columns + column)].glyph, U'Z');
    }
}

TEST(TerminalFrame, FeedbackGoesInTheBottomRowOverThePicture) {
    auto m = std::make_unique<Machine>();
    m->mode = DisplayMode::mode13h;
    TerminalGrid grid = compose_terminal_grid(*m, {40, 6}, TerminalColours::truecolor);
    // A copy from before the overlay, which writes into the grid itself.
    const TerminalGrid picture = grid;
    Feedback feedback;
    feedback.state = "paused";
    feedback.message = "volume 70";
    // The columns and rows passed here must be those of the grid, so that the status lands in its
    // last row, row 5.
    overlay_feedback(grid, feedback_cells(feedback, 40, 6, FeedbackLayout::status_row, false));
    EXPECT_EQ(row_text(grid, 5), U" paused  volume 70                      ");
    EXPECT_EQ(grid.cells[5 * 40 + 1].background, terminal_ansi(7));
    // The rest of the bottom row, and the rows above, are the picture's.
    EXPECT_EQ(grid.cells[5 * 40 + 30], picture.cells[5 * 40 + 30]);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(row_text(grid, r), row_text(picture, r));
}

}  // namespace
}  // namespace hollomer
