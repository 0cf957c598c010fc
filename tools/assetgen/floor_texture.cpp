// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "FLOOR.GFX" and "FLOOR.PAL": a tiled floor of two kinds of polished stone in a checker,
// 32 x 32 texels a tile, with bevelled edges, dark grout and a glowing ring inlaid in each tile.
//
// The palette is four colour families of 64 entries, each running from black (base) to full
// colour (base + 63): 0-63 slate (grout), 64-127 deep teal stone, 128-191 warm amber stone,
// 192-255 pale cyan glow. A lower index in a family is a darker shade of the same colour, and
// every texel sits at least 21 above its family's base, so the floor scene can darken the rows
// near the horizon by subtracting up to 20.
#include <cmath>
#include <cstdint>

#include "assetgen/raster.h"

namespace hollomer::assetgen {
namespace {

constexpr int size = 64, tile = 32;
enum Family { slate = 0, teal = 1, amber = 2, glow = 3 };
constexpr int lowest_shade = 21, highest_shade = 63;

// A repeatable pseudo-random value in [0, 1) for a lattice point.
double lattice(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise that repeats every `size` texels, so the texture tiles without seams.
double noise(double x, double y, int cells, int seed) {
    const double step = static_cast<double>(size) / cells;
    const double fx = x / step, fy = y / step;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = smoothstep(0, 1, fx - x0), ty = smoothstep(0, 1, fy - y0);
    const auto v = [&](int i, int j) { return lattice(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx;
    const double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

uint8_t texel(Family family, double light) {
    const int shade = lowest_shade + static_cast<int>(std::lrint(clamp01(light) * (highest_shade - lowest_shade)));
    return static_cast<uint8_t>(64 * family + shade);
}

}  // namespace

Bytes floor_texture() {
    Canvas c = make_canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int lx = x % tile, ly = y % tile;
            const Family stone = ((x / tile) + (y / tile)) % 2 ? amber : teal;
            // Grout: the first and last texel of every tile row and column.
            if (lx == 0 || ly == 0 || lx == tile - 1 || ly == tile - 1) {
                c.at(x, y) = texel(slate, 0.25 + 0.2 * noise(x, y, 16, 3));
                continue;
            }
            // Marble veins: a warped sine band across the stone.
            const double warp = noise(x, y, 8, 1) * 6.0 + noise(x, y, 16, 2) * 2.0;
            const double vein = std::pow(std::abs(std::sin((x + y * 0.6 + warp * 4.0) * 0.16)), 6.0);
            double light = 0.55 + 0.18 * (noise(x, y, 8, 5) - 0.5) - 0.22 * vein;
            // Bevel: the edge texels catch the light from the top left.
            const int from_left = lx - 1, from_top = ly - 1, from_right = tile - 2 - lx, from_bottom = tile - 2 - ly;
            const int edge = std::min(std::min(from_left, from_top), std::min(from_right, from_bottom));
            if (edge < 2) {
                const bool lit = from_left == edge || from_top == edge;
                light = lit ? 0.95 - 0.1 * edge : 0.22 + 0.08 * edge;
            }
            // A ring inlaid in the middle of the tile.
            const double dx = lx - 15.5, dy = ly - 15.5, r = std::sqrt(dx * dx + dy * dy);
            if (std::abs(r - 9.0) < 1.1) {
                c.at(x, y) = texel(glow, 0.95 - 0.25 * std::abs(r - 9.0));
                continue;
            }
            if (std::abs(r - 9.0) < 2.0) light *= 0.6;   // a shadow groove around the inlay
            c.at(x, y) = texel(stone, light);
        }
    const tool::EntryFormat floor = tool::entry_format("FLOOR.GFX");
    return tool::wrap_payload(floor, words(c), nullptr);
}

Bytes floor_palette() {
    Bytes p(768, 0);
    const Colour full[4] = {{24, 26, 36}, {12, 54, 60}, {63, 46, 18}, {48, 63, 63}};
    for (int family = 0; family < 4; ++family)
        for (int shade = 0; shade < 64; ++shade) {
            const double f = std::pow(shade / 63.0, 1.6);   // steep at the dark end: the rows near the band fade
            set_entry(p, 64 * family + shade, scale(full[family], f));
        }
    return p;
}

}  // namespace hollomer::assetgen
