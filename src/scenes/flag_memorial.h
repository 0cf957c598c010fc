// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Flag memorial: a waving flag between two lines of text that cross-fade through the palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/palette.h"

namespace hollomer {

inline constexpr int flag_width = 200;
inline constexpr int flag_height = 104;
inline constexpr int flag_image_width = 214;
inline constexpr int flag_image_height = 120;
inline constexpr int flag_image_bytes = 4 + flag_image_width * flag_image_height;   // 25,684
inline constexpr int flag_margin = 8;               // the grid and image reach 8 beyond the flag
inline constexpr int flag_phase_frames = 256;
inline constexpr int flag_screen_x = 52;
inline constexpr int flag_screen_y = 39;
inline constexpr int flag_text_bytes = 320 * 16;
inline constexpr int flag_line_image_bytes = 4 + 320 * 8;

struct FlagMemorial {
    std::vector<uint8_t> flag_image = std::vector<uint8_t>(flag_image_bytes, 0);
    std::array<int16_t, 64> wave_table{};
    std::vector<int16_t> flag_pixels = std::vector<int16_t>(flag_width * flag_height, 0);
    std::vector<int16_t> wave_grid = std::vector<int16_t>(flag_image_width * flag_image_height, 0);
    std::vector<uint8_t> merged_text = std::vector<uint8_t>(flag_text_bytes, 0);
    std::vector<uint8_t> top_line = std::vector<uint8_t>(flag_line_image_bytes, 0);
    std::vector<uint8_t> bottom_line = std::vector<uint8_t>(flag_line_image_bytes, 0);
    Palette flag_palette{};
    Palette first_text_palette{};
    Palette second_text_palette{};
    Palette working_palette{};
};

// Entry t of the wave table: 3 sin(t x 0.09817477046875) to the nearest integer, ties to even.
int16_t flag_wave_entry(int t);

// Set-up: wave table, "FLAG.GFX", the two text pairs merged into one image with two
// palettes, the text lines on screen in black.
void flag_setup(FlagMemorial& flag);

// One frame of the flag image for wave phase 0 to 63.
void wave_flag(FlagMemorial& flag, int phase);

// A fade frame k of 256 toward the first text palette: wave, upload, show.
void flag_fade_frame(FlagMemorial& flag, int k);

// A hold frame k of 256: wave and show; the DAC is not touched.
void flag_hold_frame(FlagMemorial& flag, int k);

}  // namespace hollomer
