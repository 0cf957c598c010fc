// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal: the demo in the terminal it was started from (terminal_front_end.cpp), and the
// end text left there.
//
// The display as a terminal shows it: a grid of character cells, and the bytes that bring a
// terminal from one grid to the next.
//
// Mode 13h becomes half blocks ("▀", foreground = upper pixel, background = lower pixel), the
// picture scaled to fit the terminal at 4:3 and centred; text mode becomes the 80x25 cells
// themselves, centred, in the 16 ANSI colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/display/feedback_cells.h"
#include "platform/machine.h"

namespace hollomer {

enum class TerminalColours { truecolor, cube256 };

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const TerminalSize&) const = default;
};

// A colour as the terminal is told it: the kind in the top byte, the value below.
//   rgb:    0x01RRGGBB    (SGR 38;2 / 48;2)
//   cube:   0x020000nn    (SGR 38;5 / 48;5, the xterm 256-colour palette)
//   ansi:   0x030000nn    (n = 0-15 in ANSI order: SGR 30-37, 90-97 / 40-47)
using TerminalColour = uint32_t;
inline constexpr TerminalColour terminal_rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0x01000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}
inline constexpr TerminalColour terminal_cube(uint8_t index) { return 0x02000000u | index; }
inline constexpr TerminalColour terminal_ansi(uint8_t index) { return 0x03000000u | (index & 15); }

struct TerminalCell {
    char32_t glyph = U' ';
    TerminalColour foreground = terminal_ansi(7);   // ignored for a blank (space) cell
    TerminalColour background = terminal_ansi(0);
    bool blink = false;
    bool operator==(const TerminalCell&) const = default;
};

struct TerminalGrid {
    TerminalSize size;
    std::vector<TerminalCell> cells;                // size.rows x size.columns, row-major
};

// The nearest colour of the xterm 256-colour palette (6x6x6 cube 16-231, greys 232-255).
uint8_t nearest_xterm_colour(uint8_t r, uint8_t g, uint8_t b);

// Where the 320x200 picture goes in a terminal of the given size: the first cell column and
// row, and its size in columns and in half-block pixel rows (two per cell row).
struct PictureFit {
    int column = 0;
    int row = 0;
    int width = 0;          // cells = pixels across
    int height = 0;         // half-block pixels down
};
PictureFit fit_picture(TerminalSize size);

// The text row that the top of the screen shows at a preset row scan: the picture moves up one
// scan line per step; a cell is 16 lines high, so from 8 lines on the row below has more of the
// screen than the top row has, and the whole screen is shown one row further down in memory.
int text_row_offset(uint8_t preset_row_scan);

// What the display shows, as cells of a terminal of the given size. Text mode in a terminal
// of 80x24 leaves out the screen's top row; in one smaller than that it is the line
// small_terminal_line on the top row and the text screen below it shrunk to half blocks.
TerminalGrid compose_terminal_grid(const Machine& m, TerminalSize size, TerminalColours colours);
inline constexpr std::u32string_view small_terminal_line = U"enlarge the terminal to 80x25";

// The viewer's feedback over the grid's cells (laid out for the grid's size, the status row's
// layout): its clear cells leave the picture as it is.
void overlay_feedback(TerminalGrid& grid, const FeedbackCells& feedback);

// Everything of the machine that compose_terminal_grid reads, with the size: when two keys are
// equal, so are the grids, and the second need not be composed.
void terminal_display_key(const Machine& m, TerminalSize size, std::vector<uint8_t>& key);

// The bytes that turn a terminal showing `previous` into one showing `next`: only changed cells,
// the whole frame inside a synchronized update. Without a previous grid of the same size,
// every cell is sent. Empty when nothing changed.
std::string encode_terminal_frame(const TerminalGrid& next, const TerminalGrid* previous);

}  // namespace hollomer
