// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The space poem's working set, and its frame step: 300 stars turned about three axes and
// projected with a grey depth ramp.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/palette.h"
#include "resources/sprite.h"

namespace hollomer {

inline constexpr int star_count = 300;
inline constexpr int star_field_rows = 192;
inline constexpr int poem_strip_bytes = 320 * 8;
inline constexpr int star_frames_end = 1800;          // T at which the star loop ends

struct StarPoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

struct MorphTarget {
    int16_t x = 0;                                     // later: the current position
    int16_t y = 0;
    int16_t colour = 0;
};

struct ScreenPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// Every buffer the scene uses, zero-filled when the scene starts.
struct SpacePoem {
    std::vector<uint8_t> screen_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    std::array<std::vector<uint8_t>, 3> line_images{std::vector<uint8_t>(poem_strip_bytes, 0),
                                                    std::vector<uint8_t>(poem_strip_bytes, 0),
                                                    std::vector<uint8_t>(poem_strip_bytes, 0)};
    std::vector<uint8_t> strip_a = std::vector<uint8_t>(image_header_bytes + poem_strip_bytes, 0);
    std::vector<uint8_t> strip_b = std::vector<uint8_t>(image_header_bytes + poem_strip_bytes, 0);
    Palette stars{};
    Palette a1{}, a2{}, b2{}, b3{};
    Palette working{};
    std::vector<uint8_t> ball_image = std::vector<uint8_t>(384, 0);
    std::array<StarPoint, star_count> star_table{};
    std::array<ScreenPoint, star_count> morph_starts{};
    std::array<MorphTarget, star_count> morph_targets{};
    std::array<ScreenPoint, star_count> morph_deltas{};
    int ball_points = 0;                               // d: ball pixels found
    int16_t frame = 0;                                 // T
    int16_t angle = 0;                                 // the three angles always agree
    int16_t depth_shift = 0;
};

// Turn every star by the scene's angle about x, then y, then z; push it back by the depth shift
// and draw it into the screen image in its grey (on the last frame, T = 1799, also record where
// it landed as the start of the morph).
void draw_star_field(SpacePoem& scene);

}  // namespace hollomer
