// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text screens (80 x 25 cells of character and attribute) as readable text:
//
//   [text]         25 lines of up to 80 characters, CP437 as UTF-8 (short lines end in spaces)
//   [attributes]   25 lines of up to 80 keys, one per cell (short lines end in the first key)
//   [keys]         one line per key: the key character and the attribute as two hex digits
//
// Lines before [text] and lines starting with '#' in [keys] are comments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::tool {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr size_t screen_bytes = 4000;

std::vector<uint8_t> parse_screen_text(const std::string& text, const std::string& what);
std::string screen_to_text(const std::vector<uint8_t>& screen, const std::string& name);

}  // namespace hollomer::tool
