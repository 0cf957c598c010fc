// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Floor: a textured plane in perspective, drawn as floor and mirrored ceiling, turning 2
// degrees a frame; fades in from white and out to black.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/palette.h"
#include "resources/sprite.h"

namespace hollomer {

inline constexpr int floor_frame_count = 401;           // frames j = 0 to 400
inline constexpr int floor_texture_size = 64;
inline constexpr int floor_texture_bytes = 8192;        // 4,096 16-bit texels
inline constexpr int floor_distance_entries = 100;
inline constexpr int floor_rows_drawn = 90;             // g = 1 to 90
inline constexpr int floor_dark_start = 70;             // g above this darkens by g - 70

struct RotatingFloor {
    std::vector<uint8_t> screen_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    std::vector<uint8_t> floor_texture = std::vector<uint8_t>(floor_texture_bytes, 0);
    std::array<int16_t, floor_distance_entries + 1> distance_table{};   // indices 1 to 100
    Palette floor_palette{};
    Palette working_palette{};
    Palette black_palette{};
    int16_t angle = 0;                                  // theta, whole degrees 0 to 358
    int16_t offset_u = 0;
    int16_t offset_v = 0;
};

// Entry g of the distance table: 5000 / (103 - g) to the nearest integer, ties to even.
int16_t floor_distance(int g);

// Texel (u, v) of the texture (a little-endian 16-bit word), u and v already in 0 to 63.
int16_t floor_texel(const RotatingFloor& floor, int u, int v);

// A real texture coordinate to a texel coordinate: nearest integer (ties to even), then its
// low 6 bits in two's complement, so -1 gives 63 and -64 gives 0.
int floor_wrap(double coordinate);

// Set-up: clear, load "FLOOR.PAL" and "FLOOR.GFX", fill the distance table, take the cleared
// display as the screen image.
void floor_setup(RotatingFloor& floor);

// The 160 column pairs of one frame into the screen image, with the music polled per pair.
// Precision: A = cos - x sin/160 and B = x cos/160 + sin are evaluated in double from the
// 32-bit table values and stored as 32-bit floats; u and v come from oU + d A and d B + oV
// evaluated in double (d A and d B are exact there) and rounded to the nearest integer, ties
// to even, before the wrap.
void floor_draw(RotatingFloor& floor);

// Frame j (0 to 400), all of it: palette, drawing, wait, show, advance.
void floor_frame(RotatingFloor& floor, int j);

}  // namespace hollomer
