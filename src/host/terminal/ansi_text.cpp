// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/ansi_text.h"

#include "host/display/cp437.h"

namespace hollomer {
namespace {

// Builds terminal byte strings from text cells and from recorded prints, and writes nothing
// itself. Both paths take their colours from attribute_sgr and turn each CP437 character to UTF-8
// through cp437_to_unicode. As every colour sequence starts with a reset, a change of attribute
// needs no knowledge of the one before.
constexpr uint8_t default_attribute = 0x07;
constexpr const char* sgr_reset = "\x1b[0m";

// VGA colour bits (blue 1, green 2, red 4) to ANSI's (red 1, green 2, blue 4).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_cp437(std::string& out, std::string_view text) {
    for (char c : text) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(c)));
}

}  // namespace

std::string attribute_sgr(uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0;";
    if (attribute & 0x80) sgr += "5;";
    // Attribute 0x1E has foreground 14 and background 1: 90 + ansi_colour[6] = 93 and 40 +
    // ansi_colour[1] = 44, so "\x1b[0;93;44m".
    sgr += std::to_string((foreground < 8 ? 30 : 90) + ansi_colour[foreground & 7]);
    sgr += ';';
    sgr += std::to_string(40 + ansi_colour[background]);
    sgr += 'm';
    return sgr;
}

std::string text_cells_to_ansi(std::span<const uint8_t> cells, int columns, int rows, int cursor_row,
                               int cursor_column) {
    std::string out;
    for (int row = 0; row < rows; ++row) {
        // No uint8_t equals -1, so a row's first cell sends its colours, which the reset ending
        // the previous row has cleared.
        int current = -1;
        for (int column = 0; column < columns; ++column) {
            const size_t at = (static_cast<size_t>(row) * columns + column) * 2;
            // Cells beyond the end of a short span become character 0 in black on black.
            const uint8_t character = at < cells.size() ? cells[at] : 0;
            const uint8_t attribute = at + 1 < cells.size() ? cells[at + 1] : 0;
            if (attribute != current) {
                out += attribute_sgr(attribute);
                current = attribute;
            }
            append_utf8(out, cp437_to_unicode(character));
        }
        out += sgr_reset;
        if (row + 1 < rows) out += '\n';
    }
    out += '\r';
    const int up = rows - 1 - cursor_row;
    // The cursor is on the last row here: of 25 rows with cursor_row 22, it goes up 2. A zero move
    // is left out because terminals take a count of 0 as 1.
    if (up > 0) out += "\x1b[" + std::to_string(up) + "A";
    if (cursor_column > 0) out += "\x1b[" + std::to_string(cursor_column) + "C";
    return out;
}

std::string printed_text_to_terminal(const std::vector<PrintedText>& prints, bool colours) {
    std::string out;
    for (const auto& print : prints) {
        const bool coloured = colours && print.attribute != default_attribute && !print.text.empty();
        if (coloured) out += attribute_sgr(print.attribute);
        append_cp437(out, print.text);
        if (coloured) out += sgr_reset;
        if (print.line_end) out += '\n';
    }
    return out;
}

}  // namespace hollomer
