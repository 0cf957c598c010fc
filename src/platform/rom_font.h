// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The VGA's ROM fonts in CP437 order, one byte per glyph row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace hollomer {

extern const uint8_t rom_font_8x8[256][8];    // BIOS text in graphics modes
extern const uint8_t rom_font_8x16[256][16];  // 80x25 text mode

}  // namespace hollomer
