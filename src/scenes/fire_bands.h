// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fire bands: two mirrored bands of flames along the top and bottom edges, fading to white.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/palette.h"

namespace hollomer {

inline constexpr int fire_frame_count = 769;        // frames k = 0 to 768
inline constexpr int fire_fade_first_frame = 513;   // 768 - 255
inline constexpr int fire_grid_bytes = 19202;       // 9,601 words
inline constexpr int fire_seed_row = 49;
inline constexpr int fire_band_rows = 46;
inline constexpr int fire_band_bytes = 16004;       // 8,002 words: header and room for 50 rows
inline constexpr int fire_random_bits = 8192;
inline constexpr int fire_grid_copy_bytes = 16384;
inline constexpr int fire_lower_band_y = 153;

// Everything the scene reserves; zero-filled when made.
struct FireBands {
    std::vector<uint8_t> current_heat = std::vector<uint8_t>(fire_grid_bytes, 0);
    std::vector<uint8_t> next_heat = std::vector<uint8_t>(fire_grid_bytes, 0);
    Palette working_palette{};
    std::vector<int16_t> random_bits = std::vector<int16_t>(fire_random_bits, 0);
    std::vector<uint8_t> upper_band = std::vector<uint8_t>(fire_band_bytes, 0);
    std::vector<uint8_t> lower_band = std::vector<uint8_t>(fire_band_bytes, 0);
    Palette white_palette{};
    uint16_t bit_index = 0;                          // read index into random_bits
};

// Set-up: clear the screen, load and show "TITLE.PAL", draw the random bit table.
void fire_setup(FireBands& fire);

// Row 49 of the current grid from the next 320 entries of the random bit table.
void fire_seed_row_fill(FireBands& fire);

// One heat update: rows 1-49 of the current grid into the next grid and the band images.
void fire_heat_update(FireBands& fire);

// Frame k (0 to 768), all of it: seed, update, fade, wait, show, copy back.
void fire_frame(FireBands& fire, int k);

}  // namespace hollomer
