// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/plasma_cloud.h"

#include <cmath>
#include <cstdlib>

#include "runtime/random.h"
#include "music/music.h"

namespace hollomer {
namespace {

uint8_t& pixel(std::span<uint8_t> buffer, int x, int y) {
    return buffer[static_cast<size_t>(plasma_width * y + x)];
}

uint8_t corner_seed() {
    return static_cast<uint8_t>(std::lrint(next_random() * 192.0 + 1.0));
}

}  // namespace

void plasma_midpoint(int16_t xa, int16_t ya, int16_t xm, int16_t ym, int16_t xb, int16_t yb,
                     std::span<uint8_t> buffer) {
    uint8_t& target = pixel(buffer, xm, ym);
    if (target != 0) return;
    const double t = next_random() - 0.5;
    const int d = std::abs(xa - xb) + std::abs(ya - yb);
    // Exact in double (a half-integer mean plus d x t x 4 with t a multiple of 2^-24), then
    // stored as a 32-bit float as the generator keeps it, before clamping and the floor.
    float v = static_cast<float>((pixel(buffer, xa, ya) + pixel(buffer, xb, yb)) / 2.0 + d * t * 4.0);
    if (v < 1.0f) v = 1.0f;
    if (v > 192.0f) v = 192.0f;
    target = static_cast<uint8_t>(std::floor(v));
}

void plasma_subdivide(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> buffer) {
    music_tick();
    if (x2 - x1 < 2 && y2 - y1 < 2) return;
    const auto xm = static_cast<int16_t>((x1 + x2) / 2);
    const auto ym = static_cast<int16_t>((y1 + y2) / 2);
    plasma_midpoint(x1, y1, xm, y1, x2, y1, buffer);   // top
    plasma_midpoint(x2, y1, x2, ym, x2, y2, buffer);   // right
    plasma_midpoint(x1, y2, xm, y2, x2, y2, buffer);   // bottom
    plasma_midpoint(x1, y1, x1, ym, x1, y2, buffer);   // left
    uint8_t& centre = pixel(buffer, xm, ym);
    if (centre == 0)
        centre = static_cast<uint8_t>((pixel(buffer, x1, y1) + pixel(buffer, x2, y1) +
                                       pixel(buffer, x1, y2) + pixel(buffer, x2, y2)) / 4);
    plasma_subdivide(x1, y1, xm, ym, buffer);
    plasma_subdivide(xm, y1, x2, ym, buffer);
    plasma_subdivide(xm, ym, x2, y2, buffer);
    plasma_subdivide(x1, ym, xm, y2, buffer);
}

void plasma_cloud(std::span<uint8_t> buffer) {
    // Corners in this order, each from a fresh random number.
    pixel(buffer, 0, 0) = corner_seed();
    pixel(buffer, 319, 0) = corner_seed();
    pixel(buffer, 0, 199) = corner_seed();
    pixel(buffer, 319, 199) = corner_seed();
    plasma_subdivide(0, 0, plasma_width - 1, plasma_height - 1, buffer);
}

}  // namespace hollomer
