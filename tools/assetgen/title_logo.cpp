// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "TITLE.GFX": the title picture, the words "hollow meridian" in rounded geometric letters
// with a chrome finish (a sky gradient above the horizon line of the letters, a sunset gradient
// below it, bevelled edges lit from the upper left, a dark outline and a drop shadow), circled
// by a glowing orbit that passes behind "hollow" and in front of "meridian", with three glints
// on it. Everything lies within rows 24-183, where the intro fills the picture's silhouette
// with binary digits.
//
// Colour indices, as "TITLE.PAL" defines them: 6 outline, 7 shadow, 9-19 the sky ramp (dark at
// the top of the letters, bright at the horizon), 20-31 the sunset ramp (dark at the horizon,
// bright at the baseline), and the fire ramp 32-255 for the orbit's glow.
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "assetgen/raster.h"

namespace hollomer::assetgen {
namespace {

constexpr int outline = 6, shadow = 7, sky_dark = 9, sky_bright = 19, sunset_dark = 20, sunset_bright = 31;
constexpr double stroke = 0.29, corner = 0.34, ascender = 1.45, horizon = 0.52, letter_gap = 0.17;

struct Vec {
    double x, y;
};

double box(Vec p, double x0, double y0, double x1, double y1) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    const double dx = std::abs(p.x - cx) - hx, dy = std::abs(p.y - cy) - hy;
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0);
}

// A rounded-square ring whose outer edge is the box x0..x1 by 0..1.
double ring(Vec p, double x0, double x1) {
    const double cx = (x0 + x1) / 2, cy = 0.5, hx = (x1 - x0 - stroke) / 2, hy = (1 - stroke) / 2;
    const double dx = std::abs(p.x - cx) - (hx - corner), dy = std::abs(p.y - cy) - (hy - corner);
    const double centre_line = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0) - corner;
    return std::abs(centre_line) - stroke / 2;
}

double unite(double a, double b) { return std::min(a, b); }
double cut(double a, double b) { return std::max(a, -b); }
double upper_half(double d, Vec p) { return std::max(d, 0.5 - p.y); }

double arch(Vec p, double x0, double x1) { return upper_half(ring(p, x0, x1), p); }

struct Letter {
    double width;
    std::function<double(Vec)> distance;
};

Letter letter(char c) {
    const double t = stroke;
    switch (c) {
        case 'o': return {1.0, [](Vec p) { return ring(p, 0, 1.0); }};
        case 'n': return {0.92, [t](Vec p) {
                      return unite(arch(p, 0, 0.92), unite(box(p, 0, 0, t, 1), box(p, 0.92 - t, 0, 0.92, 0.5)));
                  }};
        case 'h': return {0.92, [t](Vec p) {
                      return unite(arch(p, 0, 0.92), unite(box(p, 0, 0, t, ascender), box(p, 0.92 - t, 0, 0.92, 0.5)));
                  }};
        case 'm': return {1.5, [t](Vec p) {
                      const double mid = (1.5 - t) / 2;
                      double d = unite(arch(p, 0, mid + t), arch(p, mid, 1.5));
                      d = unite(d, box(p, 0, 0, t, 1));
                      d = unite(d, box(p, mid, 0, mid + t, 0.5));
                      return unite(d, box(p, 1.5 - t, 0, 1.5, 0.5));
                  }};
        case 'w': return {1.5, [](Vec p) { return letter('m').distance({p.x, 1 - p.y}); }};
        case 'l': return {t, [t](Vec p) { return box(p, 0, 0, t, ascender); }};
        case 'i': return {t, [t](Vec p) { return unite(box(p, 0, 0, t, 1), box(p, 0, 1.16, t, ascender)); }};
        case 'e': return {1.0, [t](Vec p) {
                      const double d = unite(ring(p, 0, 1.0), box(p, t / 2, 0.5 - 0.42 * t, 1 - t / 2, 0.5 + 0.42 * t));
                      return cut(d, box(p, 0.62, -0.2, 1.2, 0.5 - 0.42 * t - 0.005));
                  }};
        case 'r': return {0.64, [t](Vec p) {
                      return unite(box(p, 0, 0, t, 1), std::max(arch(p, 0, 1.0), p.x - 0.64));
                  }};
        case 'd': return {1.0, [t](Vec p) { return unite(ring(p, 0, 1.0), box(p, 1 - t, 0, 1, ascender)); }};
        case 'a': return {1.0, [t](Vec p) { return unite(ring(p, 0, 1.0), box(p, 1 - t, 0, 1, 1)); }};
        default: return {0.5, [](Vec) { return 1e9; }};
    }
}

// One word set at a size: unit is the x-height in pixels, (left, baseline) in pixels.
struct Word {
    std::string_view text;
    double unit, left, baseline;
};

double word_width(std::string_view text) {
    double w = -letter_gap;
    for (char c : text) w += letter(c).width + letter_gap;
    return w;
}

// Signed distance in pixels from (x, y) to the word's letters, and the height of the point
// within the letters (in x-heights above the baseline).
double word_distance(const Word& word, double x, double y, double& height) {
    const Vec p{(x - word.left) / word.unit, (word.baseline - y) / word.unit};
    height = p.y;
    double best = 1e9, at = 0;
    for (char c : word.text) {
        const Letter l = letter(c);
        if (p.x > at - 1 && p.x < at + l.width + 1) best = std::min(best, l.distance({p.x - at, p.y}));
        at += l.width + letter_gap;
    }
    return best * word.unit;
}

struct Logo {
    Word top, bottom;
};

Logo layout() {
    const double top_unit = 50, bottom_unit = 37.5;
    const double top_width = word_width("hollow") * top_unit, bottom_width = word_width("meridian") * bottom_unit;
    return {{"hollow", top_unit, 160 - top_width / 2, 34 + ascender * top_unit},
            {"meridian", bottom_unit, 160 - bottom_width / 2, 34 + ascender * top_unit + 12 + ascender * bottom_unit}};
}

double logo_distance(const Logo& logo, double x, double y, double& height) {
    double h1 = 0, h2 = 0;
    const double a = word_distance(logo.top, x, y, h1), b = word_distance(logo.bottom, x, y, h2);
    height = a < b ? h1 : h2;
    return std::min(a, b);
}

// The orbit: an ellipse around both words, tilted a little. Returns the distance in pixels
// from its centre line and whether the point is on its near (lower) half.
double orbit_distance(double x, double y, bool& near, double& along) {
    const double cx = 160, cy = 112, rx = 154, ry = 27, tilt = -7.0 * std::numbers::pi / 180;
    const double dx = x - cx, dy = y - cy;
    const double u = dx * std::cos(tilt) + dy * std::sin(tilt), v = -dx * std::sin(tilt) + dy * std::cos(tilt);
    const double f = u * u / (rx * rx) + v * v / (ry * ry) - 1;
    const double gu = 2 * u / (rx * rx), gv = 2 * v / (ry * ry);
    near = v > 0;
    along = std::atan2(v / ry, u / rx);
    return std::abs(f) / std::max(1e-9, std::hypot(gu, gv));
}

uint8_t chrome(double height, double lit) {
    int index;
    if (height >= horizon) {
        const double t = clamp01((height - horizon) / (ascender - horizon));
        index = sky_bright - static_cast<int>(std::lrint(t * (sky_bright - sky_dark)));
        index = std::clamp(index + static_cast<int>(std::lrint(lit)), sky_dark, sky_bright);
    } else {
        const double t = clamp01((horizon - height) / horizon);
        index = sunset_dark + static_cast<int>(std::lrint(t * (sunset_bright - sunset_dark)));
        index = std::clamp(index + static_cast<int>(std::lrint(lit)), sunset_dark, sunset_bright);
    }
    return static_cast<uint8_t>(index);
}

uint8_t orbit_heat(double distance, double along) {
    // Brightest toward the viewer (the bottom of the ellipse), dimmer at the far side.
    const double glow = 0.72 + 0.28 * std::sin(along);
    if (distance < 0.9) return static_cast<uint8_t>(std::lrint(150 + 105 * glow));
    if (distance < 1.7) return static_cast<uint8_t>(std::lrint(110 + 80 * glow));
    if (distance < 2.5) return static_cast<uint8_t>(std::lrint(70 + 45 * glow));
    return 0;
}

}  // namespace

Bytes title_picture() {
    Canvas c = make_canvas(320, 200);
    const Logo logo = layout();
    for (int y = 24; y <= 183; ++y)
        for (int x = 0; x < 320; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double height = 0;
            const double d = logo_distance(logo, px, py, height);
            uint8_t v = 0;
            if (d < 0) {
                // Bevel: the edge band is lit or shaded by which way the edge faces.
                double lit = 0;
                if (d > -3.2) {
                    double h = 0;
                    const double gx = logo_distance(logo, px + 0.5, py, h) - logo_distance(logo, px - 0.5, py, h);
                    const double gy = logo_distance(logo, px, py + 0.5, h) - logo_distance(logo, px, py - 0.5, h);
                    const double facing = (-gx - gy) / std::max(1e-9, std::hypot(gx, gy)) / std::sqrt(2.0);
                    lit = facing * 3.4 * (1 - (-d) / 3.2);
                }
                v = chrome(height, lit);
            } else if (d < 1.6) {
                v = outline;
            } else {
                double h = 0;
                if (logo_distance(logo, px - 3, py - 3, h) < 0.8) v = shadow;
            }
            bool near = false;
            double along = 0;
            const double o = orbit_distance(px, py, near, along);
            const uint8_t heat = orbit_heat(o, along);
            if (near) {
                // In front: the glow covers the letters, with a dark seam where it crosses them.
                if (heat) v = heat;
                else if (v && o < 3.4) v = outline;
            } else if (heat && v == 0) {
                v = heat;
            }
            c.at(x, y) = v;
        }
    // Glints where the orbit catches the light: four-pointed stars in the fire's hottest colours.
    struct Glint {
        int x, y, reach;
    };
    for (const Glint g : {Glint{9, 131, 6}, Glint{311, 93, 5}, Glint{239, 126, 4}})
        for (int d = -g.reach; d <= g.reach; ++d) {
            const auto heat = static_cast<uint8_t>(255 - 150 * std::abs(d) / g.reach);
            c.at(g.x + d, g.y) = std::max(c.at(g.x + d, g.y), heat);
            c.at(g.x, g.y + d) = std::max(c.at(g.x, g.y + d), heat);
            if (std::abs(d) <= 1) {
                c.at(g.x + d, g.y + d) = std::max<uint8_t>(c.at(g.x + d, g.y + d), 200);
                c.at(g.x + d, g.y - d) = std::max<uint8_t>(c.at(g.x + d, g.y - d), 200);
            }
        }
    return streamed_record(c);
}

}  // namespace hollomer::assetgen
