// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small BMF font for tests: 8x8 cells; glyph 'A' 5 columns wide, 'B' without an empty column,
// ' ' empty, 'x' a 2-pixel glyph, all others 3 columns wide. Pixel values 1 and 2.
#pragma once

#include <cstdint>
#include <vector>

namespace hollomer::testing {

inline constexpr int tiny_font_width = 8;
inline constexpr int tiny_font_height = 8;
inline constexpr uint8_t tiny_font_first = 32;
inline constexpr uint8_t tiny_font_last = 122;

// The entry as stored in an archive ("BMF", 1, 0, W, H, first, last, glyphs).
std::vector<uint8_t> tiny_font_entry();

}  // namespace hollomer::testing
