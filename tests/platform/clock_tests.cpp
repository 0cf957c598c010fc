// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/ports.h"

namespace hollomer {
namespace {

TEST(Clock, RetraceWaitsTakeOneFrameEach) {
    reset_machine();
    for (int n = 1; n <= 140; ++n) {
        wait_retrace();
        ASSERT_EQ(pc().clock.retraces, n);
        // Each wait returns just after the start of retrace n, with the retrace bit set.
        ASSERT_GE(pc().clock.now_us, retrace_start_us(n));
        ASSERT_LT(pc().clock.now_us, retrace_start_us(n) + retrace_active_us);
        ASSERT_TRUE(port_in(vga_input_status_port) & input_status_retrace_bit);
    }
    EXPECT_NEAR(static_cast<double>(pc().clock.now_us), 140 * 1e6 / 70.086, 64);
}

TEST(Clock, BiosTicksAndTimeOfDay) {
    reset_machine();
    EXPECT_EQ(read_tick_counter(), 0);
    pc().clock.now_us = 1'000'000;
    EXPECT_EQ(read_tick_counter(), 18);
    pc().clock.now_us = 3'700'000'000LL;  // past one hour the 16-bit counter wraps
    EXPECT_EQ(read_tick_counter(), static_cast<uint16_t>(static_cast<uint32_t>(3700 * bios_tick_hz)));
    EXPECT_NEAR(time_of_day(), 3700.0f, 0.06f);
}

TEST(Clock, PortAccessCostsBusTimeAndUnansweredPortsReadFF) {
    reset_machine();
    EXPECT_EQ(port_in(0x388), 0xFF);
    port_out(0x389, 1);
    EXPECT_EQ(pc().clock.now_us, 2);
}

TEST(Dac, IndexAdvancesAfterBlue) {
    reset_machine();
    port_out(vga_dac_write_index_port, 10);
    for (int v = 1; v <= 6; ++v) port_out(vga_dac_data_port, static_cast<uint8_t>(v));
    EXPECT_EQ(pc().dac.entries[30], 1);
    EXPECT_EQ(pc().dac.entries[35], 6);
    EXPECT_EQ(pc().dac.write_index, 12);
}

TEST(Console, PrintsScrollAndKeys) {
    reset_machine();
    set_text_mode();
    set_text_colour(15, 1);
    for (int i = 0; i < 26; ++i) print_line("line " + std::to_string(i));
    // 26 lines and their line ends on 25 rows: lines 0 and 1 scrolled away, the cursor on
    // the empty last row.
    EXPECT_EQ(text_page(0)[0], 'l');
    EXPECT_EQ(text_page(0)[10], '2');
    EXPECT_EQ(text_page(0)[1], 0x1F);
    EXPECT_EQ(pc().console.cursor_row, 24);
    pc().keys.push_back({0, 72});
    pc().keys.push_back({13, 28});
    EXPECT_EQ(read_key(), std::string("\0H", 2));
    EXPECT_EQ(read_key(), "\r");
    EXPECT_EQ(read_key(), "");
}

TEST(Console, GraphicsModeTextIsDrawnInTheForegroundColour) {
    reset_machine();
    set_graphics_mode();
    set_text_colour(7, 0);
    print_line("I");
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lit += read_pixel(x, y) == 7;
    EXPECT_GT(lit, 8);
    EXPECT_EQ(pc().console.cursor_row, 1);
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

TEST(Console, AFullRowThenALineEndLeavesNoEmptyRow) {
    reset_machine();
    set_text_mode();
    print_line(std::string(80, 'x'));
    print_line("next");
    EXPECT_EQ(text_page(0)[160], 'n');
    print_text(std::string(81, 'y'));  // the 81st character wraps
    EXPECT_EQ(text_page(0)[160 * 3], 'y');
    EXPECT_EQ(pc().console.cursor_row, 3);
    EXPECT_EQ(pc().console.cursor_column, 1);
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

TEST(Console, AGraphicsModeCursorPastColumn40StaysOnTheScreen) {
    reset_machine();
    const auto text_before = pc().text;
    set_graphics_mode();
    set_text_colour(15, 0);
    set_cursor(25, 80);
    print_text("I");
    EXPECT_EQ(pc().console.cursor_column, 39);
    int lit = 0;
    for (int y = 192; y < 200; ++y)
        for (int x = 312; x < 320; ++x) lit += read_pixel(x, y) == 15;
    EXPECT_GT(lit, 8);            // the glyph is in the last cell of the last row
    EXPECT_EQ(pc().text, text_before);   // and nothing was written past the frame buffer
}

}  // namespace
}  // namespace hollomer
