// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "BALL.GFX" and "BALL.PAL": a glossy sphere lit from the upper left. The sprite is 20 x 19 and
// is drawn with its centre at pixel (10, 8), so the ball lies inside the 19 x 17 window (columns
// 0-18, rows 0-16) that the star field reads; everything else is 0. Colours 2-63 are one ramp
// from the shadow side to the white highlight (0 and 1 stay black: the star field turns 2 and
// up into one dim grey before the balls scene fades in the true colours).
#include <cmath>

#include "assetgen/raster.h"

namespace hollomer::assetgen {
namespace {

constexpr int first_shade = 2, last_shade = 63;
constexpr double centre_x = 10.0, centre_y = 8.0, radius = 8.45;

}  // namespace

Bytes ball_picture() {
    Canvas c = make_canvas(20, 19);
    const double lx = -0.45, ly = -0.55, lz = 0.70;   // toward the light, normalised below
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 19; ++x) {
            const double dx = (x - centre_x) / radius, dy = (y - centre_y) / radius;
            const double rr = dx * dx + dy * dy;
            if (rr > 1.0) continue;
            const double nz = std::sqrt(1.0 - rr);
            const double diffuse = std::max(0.0, (dx * lx + dy * ly + nz * lz) / ll);
            // Blinn highlight with the viewer on the z axis.
            const double hx = lx / ll, hy = ly / ll, hz = lz / ll + 1.0;
            const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const double spec = std::pow(std::max(0.0, (dx * hx + dy * hy + nz * hz) / hl), 40.0);
            // A little light bounced from below keeps the shadow side round.
            const double bounce = 0.10 * std::max(0.0, dy) * nz;
            const double light = clamp01(0.06 + 0.78 * diffuse + bounce + 0.55 * spec);
            c.at(x, y) = static_cast<uint8_t>(first_shade + std::lrint(light * (last_shade - first_shade)));
        }
    return streamed_record(c);
}

Bytes ball_palette() {
    Bytes p(768, 0);
    const std::vector<Stop> ramp = {{0.00, {1, 1, 6}},    {0.30, {4, 8, 30}},  {0.62, {10, 30, 56}},
                                    {0.82, {28, 50, 63}}, {0.93, {50, 60, 63}}, {1.00, {63, 63, 63}}};
    for (int e = first_shade; e <= last_shade; ++e)
        set_entry(p, e, along(ramp, static_cast<double>(e - first_shade) / (last_shade - first_shade)));
    return p;
}

}  // namespace hollomer::assetgen
