// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes as text: one entry or one gradient a line.
//
//   # comment
//   INDEX R G B                     one entry
//   FIRST-LAST R G B R2 G2 B2       a straight gradient from FIRST to LAST, rounded half to even
//
// Components are 0-63 (the DAC keeps 6 bits; larger bytes are kept as they are); entries not named are black; later lines override earlier ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::tool {

// 768 bytes; throws ToolError naming the line of a mistake. what names the source in messages.
std::vector<uint8_t> parse_palette_text(const std::string& text, const std::string& what);
std::string palette_to_text(const std::vector<uint8_t>& palette, const std::string& name);

}  // namespace hollomer::tool
