// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "FLAG.GFX" and "FLAG.PAL": the flag of the United States, 200 x 104: thirteen stripes of
// eight rows, red at top and bottom, and a blue canton of 79 x 56 with fifty stars in nine rows
// of six and five, at the flag's official proportions.
//
// The palette is laid out for the wave, which shows a pixel of value v moved by s rows as
// v - 4s: index 4L + f is colour slot (L / 8) x 4 + f at shading level L mod 8, so that steps of
// 4 in the index are steps of light on the same colour. A flag pixel sits at level 4 of its
// slot's group of eight; the wave's s of -3..3 reaches levels 1..7. Slots: 0 red, 1 white,
// 2 blue, 3-5 blue-to-white blends for the stars' edges. Entry 0 is black (the screen), and the
// text above and below the flag uses 193-195 (192 + the font's values 1-3).
#include <cmath>
#include <numbers>

#include "assetgen/raster.h"

namespace hollomer::assetgen {
namespace {

constexpr int width = 200, height = 104, stripe_rows = 8, canton_width = 79, canton_height = 7 * stripe_rows;
enum Slot { red = 0, white = 1, blue = 2, star_quarter = 3, star_half = 4, star_three_quarters = 5, slots = 6 };

uint8_t index_of(int slot) { return static_cast<uint8_t>(4 * (8 * (slot / 4) + 4) + slot % 4); }

bool inside_star(double px, double py, double cx, double cy, double outer) {
    // A five-pointed star, one point up: inside when the point lies within the star's polygon.
    const double inner = outer * 0.382;
    const double pi = std::numbers::pi;
    double vx[10], vy[10];
    for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + i * pi / 5, r = i % 2 ? inner : outer;
        vx[i] = cx + r * std::cos(a);
        vy[i] = cy + r * std::sin(a);
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((vy[i] > py) != (vy[j] > py) && px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i]) in = !in;
    return in;
}

}  // namespace

Bytes flag_picture() {
    Canvas c = make_canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.at(x, y) = index_of((y / stripe_rows) % 2 ? white : red);
    // Star centres: rows every 0.054 of the hoist, columns every 0.063; diameter 0.0616.
    const double row_step = 0.054 * height, column_step = 0.063 * height, outer = 0.0616 * height / 2;
    for (int y = 0; y < canton_height; ++y)
        for (int x = 0; x < canton_width; ++x) {
            constexpr int samples = 6;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    for (int row = 0; row < 9; ++row)
                        for (int k = 0; k < (row % 2 ? 5 : 6); ++k) {
                            const double cx = column_step * (row % 2 ? 2 * k + 2 : 2 * k + 1);
                            const double cy = row_step * (row + 1);
                            if (std::abs(px - cx) < outer && std::abs(py - cy) < outer && inside_star(px, py, cx, cy, outer)) ++covered;
                        }
                }
            const double coverage = static_cast<double>(covered) / (samples * samples);
            const int slot = coverage < 0.12 ? blue : coverage < 0.37 ? star_quarter : coverage < 0.62 ? star_half
                             : coverage < 0.85 ? star_three_quarters : white;
            c.at(x, y) = index_of(slot);
        }
    return words(c);
}

Bytes flag_palette() {
    Bytes p(768, 0);
    const Colour white_cloth = {62, 62, 60}, blue_cloth = {6, 10, 34};
    const Colour base[slots] = {{52, 6, 10}, white_cloth, blue_cloth, mix(blue_cloth, white_cloth, 0.3),
                                mix(blue_cloth, white_cloth, 0.55), mix(blue_cloth, white_cloth, 0.8)};
    for (int e = 1; e < 192; ++e) {
        const int level = e / 4, slot = (level / 8) * 4 + e % 4, shade = level % 8 - 4;
        if (slot >= slots) continue;
        set_entry(p, e, scale(base[slot], 0.80 + 0.065 * shade));
    }
    set_entry(p, 193, {26, 26, 32});
    set_entry(p, 194, {44, 44, 50});
    set_entry(p, 195, {62, 62, 63});
    return p;
}

}  // namespace hollomer::assetgen
