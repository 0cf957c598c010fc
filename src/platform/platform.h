// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Display, keyboard and clock operations of the emulated PC, as the demo calls them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hollomer {

// Port numbers of the VGA registers the demo programs directly.
inline constexpr uint16_t vga_dac_write_index_port = 0x3C8;
inline constexpr uint16_t vga_dac_data_port = 0x3C9;
inline constexpr uint16_t vga_crtc_index_port = 0x3D4;
inline constexpr uint16_t vga_crtc_data_port = 0x3D5;
inline constexpr uint16_t vga_input_status_port = 0x3DA;
inline constexpr uint8_t crtc_preset_row_scan = 8;
inline constexpr uint8_t input_status_retrace_bit = 0x08;

// Wait until the start of the next vertical retrace: read input status register 1 until bit 3
// is clear, then until it is set. n calls take n frames.
void wait_retrace();

// Mode 13h on, every pixel colour 0, the DAC in its default state.
void set_graphics_mode();

// 80x25 colour text mode, page 0 written and shown, cursor at the top left.
void set_text_mode();

// Mode 13h: every pixel colour 0. Text mode: every cell a space in the current colours and the
// cursor at the top left.
void clear_screen();

// Text pages: page 0 at offset 0 (shown), page 2 at 0x2000. Page 0 bytes 4000-4159 are the row
// just below the visible screen. The span runs from the page's first byte to the end of text
// memory.
std::span<uint8_t> text_page(int page);
void copy_text_page(int from, int to);

// The next pending key, or an empty string: the character, or "\0" and the scan code.
std::string read_key();

// 1-based row and column; nullopt keeps the current value.
void set_cursor(std::optional<int> row, std::optional<int> column,
                std::optional<bool> visible = std::nullopt);
void set_text_colour(int foreground, int background);

// Text at the cursor in the current colours, scrolling at the bottom like a DOS console. In
// mode 13h the text is drawn with the 8x8 ROM font into the graphics memory.
void print_line(std::string_view text);
void print_text(std::string_view text);

uint8_t read_pixel(int x, int y);
void fill_rectangle(int x1, int y1, int x2, int y2, uint8_t colour);

// Seconds since midnight.
float time_of_day();

// Low 16 bits of the BIOS tick count, read high byte first and then low byte.
uint16_t read_tick_counter();

// Image records on the display (layout: width word = width x 8, height word, pixels).
// The whole record must lie on the screen.
void put_image(int x, int y, std::span<const uint8_t> image);
void get_image(int x1, int y1, int x2, int y2, std::span<uint8_t> image);

// Tell the host a scene's entry point has been called (for the frame log).
void announce_scene(const char* name);

}  // namespace hollomer
