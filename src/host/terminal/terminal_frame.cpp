// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/terminal_frame.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "host/display/cp437.h"
#include "host/display/text_render.h"
#include "platform/display_frame.h"

namespace hollomer {
namespace {

// Draws the machine's display into a grid of cells and encodes the step from one grid to the next
// as escape sequences. compose_terminal_grid chooses the composer: mode 13h and text on a small
// terminal become RGB24 pictures that share compose_picture, while text that fits is copied cell
// by cell. overlay_feedback replaces cells of a finished grid. encode_terminal_frame compares it
// with the previous grid, using Pen to leave out colours already set. The composers and the
// overlay store blanks in one form, so that blanks on the same background compare equal.
constexpr char32_t upper_half_block = U'\u2580';
constexpr int text_row_bytes = text_columns * 2;

// The attribute's colour numbers are in the PC's order (blue = 1, red = 4); ANSI's are in the
// other order (red = 1, blue = 4).
constexpr uint8_t pc_to_ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

constexpr uint8_t cube_levels[6] = {0, 95, 135, 175, 215, 255};

// Left squared, as the results are only compared with each other; the largest, 3 * 255 * 255, fits
// an int easily.
int squared_distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int nearest_cube_level(int v) {
    // The midpoints between the levels 0, 95, 135, 175, 215, 255.
    if (v < 48) return 0;
    if (v < 115) return 1;
    // From 95 up the levels are 40 apart, so the midpoints are too: 154 gives 39 / 40 + 2 = 2
    // (level 135), 155 gives 40 / 40 + 2 = 3 (level 175).
    return std::min(5, (v - 115) / 40 + 2);
}

TerminalColour picture_colour(const uint8_t* rgb, TerminalColours colours) {
    if (colours == TerminalColours::truecolor) return terminal_rgb(rgb[0], rgb[1], rgb[2]);
    return terminal_cube(nearest_xterm_colour(rgb[0], rgb[1], rgb[2]));
}

// A space shows just its background. Without this, a grey and a white space on blue would compare
// unequal and be sent again for no visible change.
void normalise_blank(TerminalCell& cell) {
    if (cell.glyph != U' ') return;
    cell.foreground = cell.background;
    cell.blink = false;
}

// An RGB24 picture of src_width x src_height scaled down into the grid's rows from `top` on,
// at 4:3, as half blocks: each half-block pixel the average of the source pixels it covers.
void compose_picture(const uint8_t* rgb, int src_width, int src_height, TerminalColours colours, int top,
                     TerminalGrid& grid) {
    const uint8_t black[3] = {0, 0, 0};
    // Black takes the same route as the pixels, so that a black pixel equals the surround.
    // terminal_ansi(0) has another kind byte and would compare unequal.
    const TerminalColour surround = picture_colour(black, colours);
    // Rows above `top` are left for the caller to fill.
    for (size_t i = static_cast<size_t>(top) * grid.size.columns; i < grid.cells.size(); ++i)
        grid.cells[i] = TerminalCell{U' ', surround, surround, false};
    // Fitted to the rows that remain below `top`, then moved down by it. With no rows remaining
    // the fit has zero size and the check below returns before dividing by it.
    PictureFit fit = fit_picture({grid.size.columns, grid.size.rows - top});
    fit.row += top;
    if (fit.width <= 0 || fit.height <= 0 || grid.size.rows <= top) return;

    // Source pixel ranges of each picture column and pixel row: [first, next).
    std::vector<int> x_first(fit.width + 1), y_first(fit.height + 1);
    // One entry more than there are columns, so that the last column has an end too. At 80 columns
    // for 320 pixels, column 1 covers source pixels 4 to 7.
    for (int x = 0; x <= fit.width; ++x) x_first[x] = x * src_width / fit.width;
    for (int y = 0; y <= fit.height; ++y) y_first[y] = y * src_height / fit.height;

    std::vector<TerminalColour> pixel_row(fit.width);
    std::vector<TerminalColour> upper_row(fit.width);
    for (int y = 0; y < fit.height; ++y) {
        const int y0 = y_first[y];
        // Where the picture has more pixel rows than the source, a range can come out empty: with
        // 240 rows for 200, y_first[0] and y_first[1] are both 0. Taking at least one source row
        // keeps n above zero.
        const int y1 = std::max(y0 + 1, y_first[y + 1]);
        for (int x = 0; x < fit.width; ++x) {
            const int x0 = x_first[x];
            const int x1 = std::max(x0 + 1, x_first[x + 1]);
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = rgb + 3 * static_cast<size_t>(sy) * src_width;
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* c = row + 3 * sx;
                    sum[0] += c[0];
                    sum[1] += c[1];
                    sum[2] += c[2];
                }
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            // Adding n / 2 rounds to nearest: two pixels of 255 and two of 0 give (510 + 2) / 4 =
            // 128. The averaging is done on full RGB, before picture_colour may reduce the result
            // to the palette.
            const uint8_t average[3] = {static_cast<uint8_t>((sum[0] + n / 2) / n),
                                        static_cast<uint8_t>((sum[1] + n / 2) / n),
                                        static_cast<uint8_t>((sum[2] + n / 2) / n)};
            pixel_row[x] = picture_colour(average, colours);
        }
        const bool lower_half = y % 2 == 1;
        // Kept until the next pass, because a cell needs both of its pixels before it can be
        // written.
        if (!lower_half) upper_row = pixel_row;
        // A cell is finished by its lower pixel, or by the picture's end for an odd height.
        if (!lower_half && y + 1 < fit.height) continue;
        // Two pixel rows share a cell row: y = 6 and y = 7 both land on fit.row + 3.
        const int row = fit.row + y / 2;
        for (int x = 0; x < fit.width; ++x) {
            TerminalCell& cell = grid.cells[static_cast<size_t>(row) * grid.size.columns + fit.column + x];
            // With an odd height, such as 37, the last cell row has no lower pixel and is
            // completed with the surround.
            const TerminalColour lower = lower_half ? pixel_row[x] : surround;
            cell.foreground = upper_row[x];
            cell.background = lower;
            // Equal halves become a space, whose foreground already equals its background as
            // normalise_blank would make it.
            cell.glyph = upper_row[x] == lower ? U' ' : upper_half_block;
        }
    }
}

void compose_mode13h(const Machine& m, TerminalColours colours, TerminalGrid& grid) {
    uint8_t dac_rgb[768];
    // The DAC is converted once into 256 RGB triples, and each byte of m.vga then picks its
    // triple. The buffer has room for screen_width x screen_height pixels, which m.vga must not
    // exceed.
    dac_to_rgb24(m.dac, dac_rgb);
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(screen_width) * screen_height);
    for (size_t i = 0; i < m.vga.size(); ++i)
        std::copy_n(dac_rgb + 3 * m.vga[i], 3, rgb.data() + 3 * i);
    compose_picture(rgb.data(), screen_width, screen_height, colours, 0, grid);
}

// A terminal too small for the 80x25 cells: a line that says so, and the text screen below it
// as a picture, small but with its colours, so that a menu's highlight can still be followed.
void compose_small_text(const Machine& m, TerminalColours colours, TerminalGrid& grid) {
    const TextRenderOptions options = text_blink_phases(retrace_number_at(m.clock.now_us), 8);
    const int width = text_render_width(options);
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * text_render_height);
    render_text_rgb24(m, options, rgb);
    // Starts at row 1, leaving row 0 for the message written below.
    compose_picture(rgb.data(), width, text_render_height, colours, 1, grid);
    for (int c = 0; c < grid.size.columns; ++c)
        grid.cells[static_cast<size_t>(c)] = TerminalCell{U' ', terminal_ansi(0), terminal_ansi(0), false};
    // The message has 29 characters; a terminal of 20 columns shows "enlarge the terminal". The
    // row was blanked first because a wider one is not filled by it.
    const std::u32string_view line = small_terminal_line;
    for (int c = 0; c < grid.size.columns && c < static_cast<int>(line.size()); ++c)
        grid.cells[static_cast<size_t>(c)] = TerminalCell{line[c], terminal_ansi(15), terminal_ansi(0), false};
    // The spaces between the words were given a white foreground and are brought to the common
    // form here.
    for (int c = 0; c < grid.size.columns; ++c) normalise_blank(grid.cells[static_cast<size_t>(c)]);
}

// The text screen's cells, centred; a terminal a row short (80x24, where most open) goes
// without the top row.
void compose_text(const Machine& m, TerminalGrid& grid) {
    // Blackens the whole grid first, as the copy below does not reach the margins: in 100x30 the
    // text starts at column 10, row 2.
    for (auto& cell : grid.cells) cell = TerminalCell{U' ', terminal_ansi(0), terminal_ansi(0), false};
    const int first_column = std::max(0, (grid.size.columns - text_columns) / 2);
    const int first_row = std::max(0, (grid.size.rows - text_rows) / 2);
    const int columns = std::min(text_columns, grid.size.columns);
    const int rows = std::min(text_rows, grid.size.rows);
    // Both shifts add up. With 24 rows and a preset row scan of 8, the first row shown is row 2 of
    // the text memory.
    const int offset = text_row_offset(m.crtc.preset_row_scan) + (text_rows - rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t at = static_cast<size_t>(r + offset) * text_row_bytes + 2 * c;
            // Rows that the offset pushes past the end of m.text come out as character 0 in black
            // on black.
            const uint8_t ch = at + 1 < m.text.size() ? m.text[at] : 0;
            const uint8_t attr = at + 1 < m.text.size() ? m.text[at + 1] : 0;
            TerminalCell cell;
            cell.glyph = cp437_to_unicode(ch);
            cell.foreground = terminal_ansi(pc_to_ansi[attr & 0x0F]);
            // Bit 7 is blinking, not a bright background, so three bits are left for the
            // background: attribute 0x1E gives ANSI foreground 11 on background 4.
            cell.background = terminal_ansi(pc_to_ansi[(attr >> 4) & 0x07]);
            cell.blink = (attr & 0x80) != 0;
            normalise_blank(cell);
            grid.cells[static_cast<size_t>(first_row + r) * grid.size.columns + first_column + c] = cell;
        }
    }
}

void append_number(std::string& out, int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and its error code is not looked at.
    char digits[12];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Writes bare SGR parameters; append_pen_change supplies the introducer, the separators and the
// final "m".
void append_colour(std::string& out, TerminalColour colour, bool background) {
    const uint32_t kind = colour >> 24;
    if (kind == 1) {
        out += background ? "48;2;" : "38;2;";
        append_number(out, (colour >> 16) & 0xFF);
        out += ';';
        append_number(out, (colour >> 8) & 0xFF);
        out += ';';
        append_number(out, colour & 0xFF);
    } else if (kind == 2) {
        out += background ? "48;5;" : "38;5;";
        append_number(out, colour & 0xFF);
    } else {
        const int n = static_cast<int>(colour & 15);
        // ANSI colour 11 gives 90 + 3 = 93 as foreground and 100 + 3 = 103 as background.
        append_number(out, (n < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (n & 7));
    }
}

// The colours and blinking the terminal will give the next character.
struct Pen {
    // False at the start of each encoded frame, so its first cell begins with a full reset.
    bool known = false;
    TerminalColour foreground = 0;   // 0: the terminal's default, never a cell's colour
    TerminalColour background = 0;
    bool blink = false;
};

// Opens a sequence, adds what differs between pen and cell, and takes the opening back if nothing
// did. The pen is updated with each parameter written, so it must see all colour output of a
// frame.
void append_pen_change(std::string& out, Pen& pen, const TerminalCell& cell) {
    // A space leaves the foreground alone, in the terminal and in the pen, so text of one colour
    // does not set it again after a gap.
    const bool needs_foreground = cell.glyph != U' ';
    const size_t start = out.size();
    out += "\x1b[";
    const size_t first_param = out.size();
    auto separate = [&] {
        if (out.size() > first_param) out += ';';
    };
    if (!pen.known) {
        out += '0';
        // Colour 0 matches no cell, so after the reset the background is set at once and the
        // foreground with the first visible glyph. A bright white "A" on black as first cell gives
        // "\x1b[0;97;40m".
        pen = Pen{true, 0, 0, false};
    }
    if (cell.blink != pen.blink) {
        separate();
        out += cell.blink ? "5" : "25";
        pen.blink = cell.blink;
    }
    if (needs_foreground && cell.foreground != pen.foreground) {
        separate();
        append_colour(out, cell.foreground, false);
        pen.foreground = cell.foreground;
    }
    if (cell.background != pen.background) {
        separate();
        append_colour(out, cell.background, true);
        pen.background = cell.background;
    }
    if (out.size() == first_param)
        out.resize(start);  // the pen is right already
    else
        out += 'm';
}

}  // namespace

uint8_t nearest_xterm_colour(uint8_t r, uint8_t g, uint8_t b) {
    const int ri = nearest_cube_level(r), gi = nearest_cube_level(g), bi = nearest_cube_level(b);
    const int cube_distance =
        squared_distance(r, g, b, cube_levels[ri], cube_levels[gi], cube_levels[bi]);
    // Greys 232-255 are 8, 18, ..., 238.
    const int mean = (r + g + b) / 3;
    // The + 5 rounds to the nearest grey. The clamp is needed at the bright end, where a mean of
    // 255 would give 25.
    const int grey_index = std::clamp((mean - 8 + 5) / 10, 0, 23);
    const int grey = 8 + 10 * grey_index;
    const int grey_distance = squared_distance(r, g, b, grey, grey, grey);
    // A tie goes to the cube. For (128, 128, 128) the cube's best is 135 on each channel, distance
    // 147, while grey 12 is exactly 128, so the result is 244. Pure red stays in the cube as 16 +
    // 36 * 5 = 196.
    if (grey_distance < cube_distance) return static_cast<uint8_t>(232 + grey_index);
    return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

PictureFit fit_picture(TerminalSize size) {
    PictureFit fit;
    if (size.columns <= 0 || size.rows <= 0) return fit;
    // Terminal cells are about twice as high as wide, so half-block pixels are about square:
    // a 4:3 picture is 4 pixels across for every 3 down. Never wider than the picture itself.
    const int available_height = 2 * size.rows;
    int width = std::min(size.columns, screen_width);
    int height = width * 3 / 4;
    // In 80x24 the full width would need 60 pixel rows where 48 are available, so the picture
    // becomes 64 x 48, at column 8.
    if (height > available_height) {
        height = available_height;
        width = height * 4 / 3;
    }
    // A terminal one column wide gives a height of 1 * 3 / 4 = 0; both sides are kept at one pixel
    // or more.
    fit.width = std::max(1, width);
    fit.height = std::max(1, height);
    fit.column = (size.columns - fit.width) / 2;
    // An odd height rounds up to whole cells: 37 pixel rows occupy 19 cell rows.
    fit.row = (size.rows - (fit.height + 1) / 2) / 2;
    return fit;
}

// Rounds the five-bit scan count to the nearest 16-line row: 7 gives 0, 8 gives 1, 24 gives 2,
// which is also the maximum.
int text_row_offset(uint8_t preset_row_scan) { return ((preset_row_scan & 0x1F) + 8) / 16; }

TerminalGrid compose_terminal_grid(const Machine& m, TerminalSize size, TerminalColours colours) {
    TerminalGrid grid;
    // Negative sizes count as zero, and an empty grid returns before a composer could index into
    // it.
    grid.size = {std::max(0, size.columns), std::max(0, size.rows)};
    grid.cells.resize(static_cast<size_t>(grid.size.columns) * grid.size.rows);
    if (grid.cells.empty()) return grid;
    if (m.mode == DisplayMode::mode13h)
        compose_mode13h(m, colours, grid);
    else if (grid.size.columns < text_columns || grid.size.rows < text_rows - 1)
        compose_small_text(m, colours, grid);
    else
        compose_text(m, grid);
    return grid;
}

// The colour setting is not part of the key, so keys are comparable only while that setting stays
// the same.
void terminal_display_key(const Machine& m, TerminalSize size, std::vector<uint8_t>& key) {
    key.clear();
    // Size and mode take four bytes each, giving a fixed 12-byte start: differing sizes cannot run
    // together into the same bytes.
    for (int v : {size.columns, size.rows, static_cast<int>(m.mode)})
        for (int b = 0; b < 4; ++b) key.push_back(static_cast<uint8_t>(v >> (8 * b)));
    if (m.mode == DisplayMode::mode13h) {
        key.insert(key.end(), m.vga.begin(), m.vga.end());
        key.insert(key.end(), m.dac.entries.begin(), m.dac.entries.end());
    } else {
        key.push_back(m.crtc.preset_row_scan);
        key.insert(key.end(), m.text.begin(), m.text.end());
    }
}

void overlay_feedback(TerminalGrid& grid, const FeedbackCells& feedback) {
    // Cells are matched by index alone, so feedback laid out for another size would land in the
    // wrong places and is ignored.
    if (!feedback.any || feedback.columns != grid.size.columns || feedback.rows != grid.size.rows) return;
    // The terminal's own colours; it cannot see through, so a shade is black.
    const auto colour = [](FeedbackColour c) {
        switch (c) {
            case FeedbackColour::grey: return terminal_ansi(7);
            case FeedbackColour::white: return terminal_ansi(15);
            case FeedbackColour::yellow: return terminal_ansi(11);
            case FeedbackColour::red: return terminal_ansi(1);
            case FeedbackColour::dark_grey: return terminal_ansi(8);
            default: return terminal_ansi(0);
        }
    };
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const FeedbackCell& cell = feedback.cells[i];
        // A cell is passed over only when ink and paper are both clear; ink on clear paper gets
        // black paper from the default case.
        if (cell.paper == FeedbackColour::clear && cell.ink == FeedbackColour::clear) continue;
        grid.cells[i] = TerminalCell{cp437_to_unicode(cell.glyph), colour(cell.ink), colour(cell.paper), false};
        normalise_blank(grid.cells[i]);
    }
}

std::string encode_terminal_frame(const TerminalGrid& next, const TerminalGrid* previous) {
    // Cell indices mean the same position only at equal size; after a resize each cell is sent.
    const bool diff = previous && previous->size == next.size &&
                      previous->cells.size() == next.cells.size();
    std::string out;
    Pen pen;
    bool cursor_known = false;
    int cursor_row = 0, cursor_column = 0;
    const int columns = next.size.columns;
    for (int r = 0; r < next.size.rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r) * columns + c;
            const TerminalCell& cell = next.cells[i];
            if (diff && previous->cells[i] == cell) continue;
            // An empty string means that no change has been found yet, so the update is opened by
            // the first changed cell and an unchanged grid yields no bytes.
            if (out.empty()) out += "\x1b[?2026h";
            // Writing a glyph moves the cursor on by one, so neighbouring changed cells need no
            // move. This counts on each glyph being one column wide.
            if (!(cursor_known && cursor_row == r && cursor_column == c)) {
                out += "\x1b[";
                if (cursor_known && cursor_row == r && c > cursor_column) {
                    // After a write at column 5 the cursor is at 6; a next change at 9 gives
                    // "\x1b[3C". A step of one is the default and needs no number.
                    if (c - cursor_column > 1) append_number(out, c - cursor_column);
                    out += 'C';
                } else {
                    // Terminal positions count from 1, the grid's from 0.
                    append_number(out, r + 1);
                    out += ';';
                    append_number(out, c + 1);
                    out += 'H';
                }
            }
            append_pen_change(out, pen, cell);
            append_utf8(out, cell.glyph);
            cursor_known = c + 1 < columns;  // at the last column the terminal's wrap rules vary
            cursor_row = r;
            cursor_column = c + 1;
        }
    }
    if (!out.empty()) out += "\x1b[?2026l";
    return out;
}

}  // namespace hollomer
