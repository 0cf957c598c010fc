// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/display/text_render.h"
#include "platform/machine.h"

namespace hollomer {
namespace {

// Checks how the text screen draws the cursor and blinking characters as retraces pass. A retrace
// count becomes two phases through text_blink_phases, and render_text_rgb24 turns those phases and
// the machine's text memory into pixels. The first test pins the phases alone; the second sets two
// cells and compares nine pixels of one scan line for each case.
TEST(WindowText, BlinkFollowsTheRetraceCount) {
    struct Case {
        int64_t retrace;
        bool cursor_on, blink_on;
    };
    // The cursor flips every 8 retraces and characters every 16, so the whole picture repeats
    // after 32: 1000000 is 31250 * 32 and reads like 0.
    const Case cases[] = {{0, true, true},   {7, true, true},     {8, false, true},
                          {15, false, true}, {16, true, false},   {24, false, false},
                          {31, false, false}, {32, true, true},   {1000000, true, true}};
    for (const Case& c : cases) {
        TextRenderOptions o = text_blink_phases(c.retrace);
        EXPECT_EQ(o.cursor_phase_on, c.cursor_on) << "retrace " << c.retrace;
        EXPECT_EQ(o.blink_phase_on, c.blink_on) << "retrace " << c.retrace;
    }
}

TEST(WindowText, CursorAndBlinkingCharactersFollowTheirPhases) {
    reset_machine();
    Machine& m = pc();
    // Row 2, column 3: a space, yellow on blue, with the cursor; column 5: a blinking full
    // block, yellow on blue.
    m.text[2 * 160 + 3 * 2] = ' ';
    // The low four bits are the foreground, 14, and the next bits the background, 1. In 0x9E
    // below, bit 7 adds blinking and the colours stay the same.
    m.text[2 * 160 + 3 * 2 + 1] = 0x1E;
    m.text[2 * 160 + 5 * 2] = 0xDB;
    m.text[2 * 160 + 5 * 2 + 1] = 0x9E;
    m.console.cursor_row = 2;
    m.console.cursor_column = 3;
    const uint8_t* yellow = text_colour_rgb(14);
    const uint8_t* blue = text_colour_rgb(1);
    struct Case {
        const char* what;
        bool visible;
        int64_t retrace;
        int column, scan;
        bool lit;
    };
    const Case cases[] = {
        {"cursor line 13", true, 0, 3, 13, true},
        {"cursor line 14", true, 0, 3, 14, true},
        {"above the cursor", true, 0, 3, 12, false},
        {"below the cursor", true, 0, 3, 15, false},
        {"cursor in its dark phase", true, 8, 3, 13, false},
        {"hidden cursor", false, 0, 3, 13, false},
        {"blinking block shown", true, 8, 5, 0, true},
        {"blinking block hidden", true, 16, 5, 0, false},
    };
    std::vector<uint8_t> rgb(720 * 400 * 3);
    for (const Case& c : cases) {
        m.console.cursor_visible = c.visible;
        render_text_rgb24(m, text_blink_phases(c.retrace), rgb);
        for (int x = 0; x < 9; ++x) {
            const uint8_t* px = &rgb[((2 * 16 + c.scan) * 720 + c.column * 9 + x) * 3];
            const uint8_t* want = c.lit ? yellow : blue;
            ASSERT_TRUE(std::equal(px, px + 3, want)) << c.what << ", pixel " << x;
        }
    }
}

}  // namespace
}  // namespace hollomer
