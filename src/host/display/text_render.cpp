// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/display/text_render.h"

#include "platform/rom_font.h"

namespace hollomer {
namespace {

// The standard 16 colours of the text attribute (CGA order, brown for 6).
constexpr uint8_t text_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// Cursor scan lines of the underline cursor that the BIOS sets for 80x25 colour text with
// 16-line cells (cursor start and end registers 0Ah and 0Bh).
constexpr int cursor_first_line = 13;
constexpr int cursor_last_line = 14;

}  // namespace

int text_render_width(const TextRenderOptions& options) { return 80 * options.cell_width; }

TextRenderOptions text_blink_phases(int64_t retraces, int cell_width) {
    TextRenderOptions options;
    options.cell_width = cell_width;
    options.cursor_phase_on = (retraces / 8) % 2 == 0;
    options.blink_phase_on = (retraces / 16) % 2 == 0;
    return options;
}

const uint8_t* text_colour_rgb(int colour) { return text_palette[colour & 15]; }

void render_text_rgb24(const Machine& m, const TextRenderOptions& options, std::span<uint8_t> out) {
    const int cw = options.cell_width;
    const int width = 80 * cw;
    if (out.size() < static_cast<size_t>(width) * text_render_height * 3) return;
    const int shift = m.crtc.preset_row_scan & 0x1F;
    for (int y = 0; y < text_render_height; ++y) {
        // With the preset row scan the picture starts that many scan lines down into the
        // first row; the rows below follow in memory (row 25 is page 0 bytes 4000-4159).
        const int line = y + shift;
        const int row = line / text_cell_height;
        const int scan = line % text_cell_height;
        for (int column = 0; column < 80; ++column) {
            const size_t cell = static_cast<size_t>(row) * 160 + column * 2;
            const uint8_t ch = cell + 1 < m.text.size() ? m.text[cell] : 0;
            const uint8_t attr = cell + 1 < m.text.size() ? m.text[cell + 1] : 0;
            const bool blink = attr & 0x80;
            const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
            uint8_t bits = rom_font_8x16[ch][scan];
            bool ninth = cw == 9 && ch >= 0xC0 && ch <= 0xDF && (bits & 1);
            if (blink && !options.blink_phase_on) {
                bits = 0;
                ninth = false;
            }
            const bool cursor_here = m.console.cursor_visible && options.cursor_phase_on &&
                                     row == m.console.cursor_row &&
                                     column == m.console.cursor_column &&
                                     scan >= cursor_first_line && scan <= cursor_last_line;
            for (int px = 0; px < cw; ++px) {
                bool on = px < 8 ? (bits & (0x80 >> px)) != 0 : ninth;
                if (cursor_here) on = true;
                const uint8_t* c = text_palette[on ? fg : bg];
                uint8_t* o = &out[(static_cast<size_t>(y) * width + column * cw + px) * 3];
                o[0] = c[0];
                o[1] = c[1];
                o[2] = c[2];
            }
        }
    }
}

}  // namespace hollomer
