// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a point of 16-bit integer coordinates about the x, y and z axes in turn, each result
// rounded back to an integer (halves to even) before the next turn uses it.
#pragma once

#include <cmath>
#include <cstdint>

namespace hollomer {

// A real stored into a 16-bit integer: nearest, halves to even, low 16 bits kept.
inline int16_t rnd16(double v) { return static_cast<int16_t>(static_cast<int64_t>(std::nearbyint(v))); }

// Cosine and sine of one turn, as read from the angle tables.
struct Turn {
    double c = 1;
    double n = 0;
};

struct RotatedPoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

inline RotatedPoint rotate_xyz(int16_t x, int16_t y, int16_t z, Turn about_x, Turn about_y, Turn about_z) {
    const int16_t y1 = rnd16(y * about_x.c - z * about_x.n);
    const int16_t z1 = rnd16(y * about_x.n + z * about_x.c);
    const int16_t x1 = rnd16(x * about_y.c + z1 * about_y.n);
    const int16_t z2 = rnd16(-x * about_y.n + z1 * about_y.c);
    const int16_t x2 = rnd16(x1 * about_z.c - y1 * about_z.n);
    const int16_t y2 = rnd16(x1 * about_z.n + y1 * about_z.c);
    return {x2, y2, z2};
}

}  // namespace hollomer
