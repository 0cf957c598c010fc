// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's proportional bitmap font ("BMF"): glyphs stored column by column, each glyph ending
// at its first column without a visible pixel.
//
//   entry:  "BMF", version 1 0, W, H, first, last, then G x W x H glyph bytes (G = last-first+1)
//   memory: W, H, first, last, then the glyph bytes; glyph c at 4 + (c - first) x W x H
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace hollomer {

// G x W x H + 3 (16-bit), or 0 when the entry is not a BMF version 1.0 font.
int16_t font_size(std::string_view name);

// Write the font into buffer; nothing when the magic or version is wrong. Stays inside buffer.
void load_font(std::string_view name, std::span<uint8_t> buffer);

struct TextClip {
    int16_t left = -1;       // all four exclusive
    int16_t top = -1;
    int16_t right = 320;
    int16_t bottom = 200;
};

// Draw text with the font into a 320-wide destination. x is updated as the glyphs pull the
// following characters back; see the font format. Pixels are written only inside the clip
// rectangle and inside destination.
void draw_text(std::string_view text, int16_t& x, int16_t y, TextClip clip, int16_t colour_offset,
               int16_t transparent, int16_t spacing, std::span<const uint8_t> font,
               std::span<uint8_t> destination);

}  // namespace hollomer
