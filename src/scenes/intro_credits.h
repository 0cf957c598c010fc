// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The intro credits' working set, and the frame step that does the heavy work: the title's
// silhouette filled with 20 rows of binary digits scrolling to the left.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/palette.h"
#include "resources/sprite.h"

namespace hollomer {

inline constexpr int digit_rows = 20;
inline constexpr int digits_per_row = 64;            // a ring of 64 digits, 5 pixels apart
inline constexpr int digit_pitch = 5;
inline constexpr int digit_glyph_bytes = 44;          // one 5x8 image record
inline constexpr int digit_row_top = 24;              // row r has its top edge at 24 + 8r
inline constexpr int digit_row_height = 8;

inline constexpr int digit_ring_width = digits_per_row * digit_pitch;   // 320

// The rows of digits as pixels, for glyphs of 5 x 8: per row, its 8 lines of the 320-pixel
// ring, each line twice end to end so that any rotation of it is one contiguous run. Drawn
// again only when the glyphs or the digits differ from those it was drawn from.
struct DigitRings {
    std::vector<uint8_t> pixels;                       // digit_rows x 8 x (2 x 320)
    std::vector<uint8_t> glyphs;
    std::array<std::array<int16_t, digits_per_row + 1>, 25> bits{};
};

// Every buffer the scene uses, zero-filled when the scene starts.
struct IntroCredits {
    std::vector<uint8_t> screen_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    std::vector<uint8_t> digit_glyphs = std::vector<uint8_t>(2 * digit_glyph_bytes, 0);
    // bits[row][digit], rows 0-24 (20-24 are never used), digits 1-64 (slot 0 unused): which
    // glyph record (0 or 1) each digit position shows.
    std::array<std::array<int16_t, digits_per_row + 1>, 25> bits{};
    std::array<int16_t, digit_rows> row_offsets{};   // 0 down to -319
    Palette working{};
    Palette title{};
    Palette second_line{};
    Palette fade_target{};
    std::vector<uint8_t> first_line_image = std::vector<uint8_t>(320 * 200, 0);
    std::vector<uint8_t> second_line_image = std::vector<uint8_t>(320 * 200, 0);
    DigitRings rings;
};

// Draw the row offsets and digit bits from the run-wide generator: per row its offset
// (0 to -7), then its 64 digits.
void choose_digits(IntroCredits& scene);

// Where a row with scroll offset p (0 >= p >= -319) starts: the x of its first glyph (-9 to -5,
// wholly off the screen) and the digit drawn there.
struct DigitRowStart {
    int16_t x = 0;
    int16_t digit = 1;
};
DigitRowStart digit_row_start(int16_t offset);

// The digits of one frame: for each row, poll the music, draw its 65 glyphs masked onto the
// screen image's non-zero pixels, and scroll it one pixel to the left (wrapping at -320).
void draw_binary_digits(IntroCredits& scene);

}  // namespace hollomer
