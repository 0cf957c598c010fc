// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The plasma cloud generator: fills a 320 x 200 pixel buffer with a random cloud of colour
// indices 1 to 193 by midpoint displacement, polling the music at every step.
#pragma once

#include <cstdint>
#include <span>

namespace hollomer {

inline constexpr int plasma_width = 320;
inline constexpr int plasma_height = 200;

// Fill buffer (64,000 bytes; pixels already non-zero are kept and built around).
void plasma_cloud(std::span<uint8_t> buffer);

// One rectangle, corners included: its edge midpoints and centre, then its four quarters.
void plasma_subdivide(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer);

// Pixel (xm, ym) from the ends (xa, ya) and (xb, yb) of its edge, unless it is already set.
void plasma_midpoint(int16_t xa, int16_t ya, int16_t xm, int16_t ym, int16_t xb, int16_t yb,
                     std::span<uint8_t> buffer);

}  // namespace hollomer
