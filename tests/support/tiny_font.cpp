// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tiny_font.h"

namespace hollomer::testing {

// Draws each glyph as a solid block from the left edge, its column count chosen by character, and
// appends it to a nine-byte header.
std::vector<uint8_t> tiny_font_entry() {
    const int cell = tiny_font_width * tiny_font_height;
    std::vector<uint8_t> out = {'B', 'M', 'F', 1, 0, tiny_font_width, tiny_font_height,
                                tiny_font_first, tiny_font_last};
    for (int c = tiny_font_first; c <= tiny_font_last; ++c) {
        std::vector<uint8_t> glyph(cell, 0);
        int columns = c == ' ' ? 0 : c == 'A' ? 5 : c == 'B' ? 8 : c == 'x' ? 2 : 3;
        // Pixels lie column by column: row 1 gets 2, rows 2-6 get 1, and rows 0 and 7 stay empty.
        for (int col = 0; col < columns; ++col)
            for (int row = 1; row < 7; ++row) glyph[col * tiny_font_height + row] = row == 1 ? 2 : 1;
        out.insert(out.end(), glyph.begin(), glyph.end());
    }
    return out;
}

}  // namespace hollomer::testing
