// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Image records: width word (pixels x 8), height word, then the pixels row by row.
#pragma once

#include <cstdint>
#include <span>

namespace hollomer {

inline constexpr int image_header_bytes = 4;
inline constexpr int full_screen_image_bytes = 4 + 320 * 200;

// Header access (little-endian words).
uint16_t image_width_word(std::span<const uint8_t> image);
void set_image_header(std::span<uint8_t> image, uint16_t width_word, uint16_t height_word);

// The size the sprite drawers use: the width word divided by 8, rounded halves to even; the
// height is the low byte of its word. A record shorter than its header is 0 x 0.
struct SpriteSize {
    int width = 0;
    int height = 0;
};
SpriteSize sprite_size(std::span<const uint8_t> image);

// Draw image into a 320-wide destination at (x, y); colour 0 is transparent; destination row 0
// and column 0 are never written.
void draw_sprite(int16_t x, int16_t y, std::span<const uint8_t> image, std::span<uint8_t> destination);

// The same clipping; every image pixel (0 included) is written where the destination does not
// already hold mask.
void draw_sprite_masked(int16_t x, int16_t y, std::span<const uint8_t> image,
                        std::span<uint8_t> destination, int16_t mask);

}  // namespace hollomer
