// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the display shows, in forms the host can present, hash or save.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

inline constexpr int text_state_bytes = 4160 + 4;

// A 6-bit DAC value widened to 8 bits: (v << 2) | (v >> 4), of its low 6 bits.
constexpr uint8_t widen_dac(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

// The 256 DAC entries widened to 8-bit RGB.
void dac_to_rgb24(const Dac& dac, std::span<uint8_t, 768> out);

// Mode 13h: the 320x200 picture through the DAC, RGB24 row by row (192,000 bytes).
void render_mode13h_rgb24(const Machine& m, std::span<uint8_t> out);

// Text mode: page 0 bytes 0-4159, then the preset row scan, cursor row, column and visibility.
void text_display_state(const Machine& m, std::span<uint8_t, text_state_bytes> out);

// What the frame log hashes: the mode 13h picture as RGB24, or the text mode state. `out` is
// resized to fit (its buffer can be kept from one call to the next).
void display_state_bytes(const Machine& m, std::vector<uint8_t>& out);

}  // namespace hollomer
