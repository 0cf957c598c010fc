// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap font ("BMF") as a readable glyph sheet:
//
//   BMF W H FIRST LAST
//   char CODE [the character]
//   H lines of W cells: '.' is 0, '1'-'9' are 1-9, 'A'-'Z' 10-35, 'a'-'z' 36-61
//   ... one block per character, FIRST to LAST in order
//
// Lines starting with '#' are comments. Glyph bytes are stored column by column in the entry;
// the sheet shows them as they look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::tool {

std::vector<uint8_t> parse_font_sheet(const std::string& text, const std::string& what);
std::string font_to_sheet(const std::vector<uint8_t>& font, const std::string& name);

// Header fields of a BMF entry; throws ToolError unless it is a complete version 1.0 font.
struct FontHeader {
    int width = 0, height = 0, first = 0, last = 0;
};
FontHeader check_font(const std::vector<uint8_t>& font, const std::string& name);

}  // namespace hollomer::tool
