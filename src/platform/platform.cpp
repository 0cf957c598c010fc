// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/rom_font.h"

namespace hollomer {
namespace {

constexpr int row_bytes = text_columns * 2;
constexpr int graphics_text_columns = screen_width / 8;
constexpr int graphics_text_rows = screen_height / 8;

uint8_t text_attribute(const TextConsole& console) {
    return static_cast<uint8_t>((console.background & 0x0F) << 4 | (console.foreground & 0x0F));
}

void fill_text_cells(Machine& m, int first_cell, int count, uint8_t attribute) {
    for (int i = first_cell; i < first_cell + count; ++i) {
        m.text[2 * i] = ' ';
        m.text[2 * i + 1] = attribute;
    }
}

void scroll_up_one_row(Machine& m) {
    if (m.mode == DisplayMode::text) {
        std::memmove(m.text.data(), m.text.data() + row_bytes, row_bytes * (text_rows - 1));
        fill_text_cells(m, text_columns * (text_rows - 1), text_columns, text_attribute(m.console));
    } else {
        std::memmove(m.vga.data(), m.vga.data() + 8 * screen_width, screen_width * (screen_height - 8));
        std::fill(m.vga.end() - 8 * screen_width, m.vga.end(), uint8_t{0});
    }
}

void new_line(Machine& m) {
    TextConsole& c = m.console;
    c.cursor_column = 0;
    int rows = m.mode == DisplayMode::text ? text_rows : graphics_text_rows;
    if (++c.cursor_row >= rows) {
        c.cursor_row = rows - 1;
        scroll_up_one_row(m);
    }
}

// Text that fills a row to its last column leaves the cursor there with a wrap pending, as the
// console's PRINT does: the next character wraps first, while a line end just ends the row, so
// an 80-character line does not leave an empty row behind it.
void put_character(Machine& m, uint8_t ch) {
    TextConsole& c = m.console;
    if (ch == '\r') {
        c.cursor_column = 0;
        c.wrap_pending = false;
        return;
    }
    if (ch == '\n') {
        new_line(m);
        return;
    }
    if (c.wrap_pending) {
        new_line(m);
        c.wrap_pending = false;
    }
    const int columns = m.mode == DisplayMode::text ? text_columns : graphics_text_columns;
    if (m.mode == DisplayMode::text) {
        int cell = c.cursor_row * text_columns + c.cursor_column;
        m.text[2 * cell] = ch;
        m.text[2 * cell + 1] = text_attribute(c);
    } else {
        // The BIOS teletype in mode 13h draws the glyph in the foreground colour on colour 0.
        const uint8_t* glyph = rom_font_8x8[ch];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                int px = c.cursor_column * 8 + col, py = c.cursor_row * 8 + row;
                m.vga[py * screen_width + px] = (glyph[row] & (0x80 >> col)) ? c.foreground : 0;
            }
    }
    if (c.cursor_column + 1 >= columns)
        c.wrap_pending = true;
    else
        ++c.cursor_column;
}

void print(std::string_view text, bool line_end) {
    Machine& m = pc();
    if (m.hooks.on_print) m.hooks.on_print(text, text_attribute(m.console), line_end);
    for (char ch : text) put_character(m, static_cast<uint8_t>(ch));
    m.console.pending_line.append(text);
    if (line_end) {
        put_character(m, '\r');
        put_character(m, '\n');
        std::string line = std::move(m.console.pending_line);
        m.console.pending_line.clear();
        if (m.hooks.on_print_line) m.hooks.on_print_line(line);
    }
}

}  // namespace

void wait_retrace() {
    // Read input status register 1 until the retrace bit is clear, then until it is set. The
    // second loop would spin for a whole frame, so the clock jumps to its end at once; the
    // closing read then sees the bit set, as the spinning would.
    while (port_in(vga_input_status_port) & input_status_retrace_bit) {
    }
    clock_wait_retrace(pc().clock);
    announce_retrace_starts(pc());
    port_in(vga_input_status_port);
    if (pc().hooks.on_retrace) pc().hooks.on_retrace();
}

void set_graphics_mode() {
    Machine& m = pc();
    m.mode = DisplayMode::mode13h;
    m.vga.fill(0);
    m.dac.entries = vga_default_palette();
    m.dac.write_index = 0;
    m.dac.component = 0;
    m.crtc.preset_row_scan = 0;
    m.console.cursor_row = 0;
    m.console.cursor_column = 0;
    m.console.wrap_pending = false;
}

void set_text_mode() {
    Machine& m = pc();
    m.mode = DisplayMode::text;
    // Pages 0 and 1 (the shown page and the row below it) are cleared; page 2 onwards keeps
    // what it holds, since the configuration screen puts its picture there before the mode set
    // and copies it to page 0 afterwards.
    for (int i = 0; i < text_page2_offset / 2; ++i) {
        m.text[2 * i] = ' ';
        m.text[2 * i + 1] = 0x07;
    }
    m.dac.entries = vga_default_palette();
    m.crtc.preset_row_scan = 0;
    m.console.cursor_row = 0;
    m.console.cursor_column = 0;
    m.console.wrap_pending = false;
    m.console.cursor_visible = true;
}

void clear_screen() {
    Machine& m = pc();
    if (m.mode == DisplayMode::text)
        fill_text_cells(m, 0, text_columns * text_rows, text_attribute(m.console));
    else
        m.vga.fill(0);
    m.console.cursor_row = 0;
    m.console.cursor_column = 0;
    m.console.wrap_pending = false;
}

std::span<uint8_t> text_page(int page) {
    int offset = std::clamp(page, 0, text_memory_bytes / text_page_bytes - 1) * text_page_bytes;
    return std::span<uint8_t>(pc().text).subspan(offset);
}

void copy_text_page(int from, int to) {
    auto source = text_page(from);
    auto target = text_page(to);
    std::memmove(target.data(), source.data(), text_page_bytes);
}

std::string read_key() {
    Machine& m = pc();
    if (m.keys.empty() && m.hooks.on_key_poll_empty) m.hooks.on_key_poll_empty();
    if (m.keys.empty()) return {};
    KeyPress key = m.keys.front();
    m.keys.pop_front();
    if (key.character != 0) return std::string(1, static_cast<char>(key.character));
    return std::string{'\0', static_cast<char>(key.scan_code)};
}

void set_cursor(std::optional<int> row, std::optional<int> column, std::optional<bool> visible) {
    TextConsole& c = pc().console;
    c.wrap_pending = false;
    if (row) c.cursor_row = std::clamp(*row - 1, 0, text_rows - 1);
    // Mode 13h has 40 columns of 8-pixel cells; a column past them would draw outside the
    // frame buffer, so it stands at the last one.
    const int columns = pc().mode == DisplayMode::text ? text_columns : graphics_text_columns;
    if (column) c.cursor_column = std::clamp(*column - 1, 0, columns - 1);
    if (visible) c.cursor_visible = *visible;
}

void set_text_colour(int foreground, int background) {
    pc().console.foreground = static_cast<uint8_t>(foreground & 0x0F);
    pc().console.background = static_cast<uint8_t>(background & 0x07);
}

void print_line(std::string_view text) { print(text, true); }
void print_text(std::string_view text) { print(text, false); }

uint8_t read_pixel(int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return 0;
    return pc().vga[y * screen_width + x];
}

void fill_rectangle(int x1, int y1, int x2, int y2, uint8_t colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screen_width - 1);
    y2 = std::min(y2, screen_height - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pc().vga[y * screen_width + x] = colour;
}

float time_of_day() {
    const float seconds = clock_time_of_day(pc().clock);
    announce_retrace_starts(pc());
    return seconds;
}

uint16_t read_tick_counter() {
    if (pc().hooks.on_tick_read) pc().hooks.on_tick_read();
    uint32_t ticks = clock_bios_ticks(pc().clock);
    announce_retrace_starts(pc());
    uint8_t high = static_cast<uint8_t>(ticks >> 8);
    uint8_t low = static_cast<uint8_t>(ticks);
    return static_cast<uint16_t>(high * 256 + low);
}

void put_image(int x, int y, std::span<const uint8_t> image) {
    if (pc().hooks.on_put_image) pc().hooks.on_put_image();
    if (image.size() < 4) return;
    const int width = (image[0] | image[1] << 8) / 8;
    const int height = image[2] | image[3] << 8;
    const auto pixels = image.subspan(4);
    Machine& m = pc();
    // Clipped to the screen and to the record, although the demo only puts whole images.
    const int first_col = std::max(0, -x), last_col = std::min(width, screen_width - x);
    if (first_col >= last_col) return;
    for (int row = 0; row < height; ++row) {
        const int py = y + row;
        if (py < 0 || py >= screen_height) continue;
        const size_t from = static_cast<size_t>(row) * width + first_col;
        if (from >= pixels.size()) return;
        const size_t count = std::min<size_t>(last_col - first_col, pixels.size() - from);
        std::memcpy(&m.vga[py * screen_width + x + first_col], &pixels[from], count);
    }
}

void get_image(int x1, int y1, int x2, int y2, std::span<uint8_t> image) {
    if (image.size() < 4) return;
    int width = x2 - x1 + 1, height = y2 - y1 + 1;
    image[0] = static_cast<uint8_t>(width * 8);
    image[1] = static_cast<uint8_t>((width * 8) >> 8);
    image[2] = static_cast<uint8_t>(height);
    image[3] = static_cast<uint8_t>(height >> 8);
    size_t at = 4;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            if (at >= image.size()) return;
            image[at++] = read_pixel(x, y);
        }
}

void announce_scene(const char* name) {
    if (pc().hooks.on_scene_start) pc().hooks.on_scene_start(name);
}

}  // namespace hollomer
