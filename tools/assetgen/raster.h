// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the generators: an indexed canvas, palette building and the entry
// wrappers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "archive/entry_formats.h"
#include "assetgen/assetgen.h"

namespace hollomer::assetgen {

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Canvas make_canvas(int width, int height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
}

struct Colour {
    double r = 0, g = 0, b = 0;
};

inline Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour scale(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double smoothstep(double a, double b, double v) {
    const double t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Entry e of a 768-byte palette from a colour in 0-63 components, rounded half to even.
inline void set_entry(Bytes& palette, int e, Colour c) {
    const double v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) palette[3 * e + i] = static_cast<uint8_t>(std::clamp(std::nearbyint(v[i]), 0.0, 63.0));
}

// A colour along stops (position 0-1, colour), linear between them.
struct Stop {
    double at;
    Colour colour;
};
inline Colour along(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at) return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at) return mix(stops[i - 1].colour, stops[i].colour, (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops.back().colour;
}

inline Bytes streamed_record(const Canvas& c) {
    tool::ImageRecord r{c.width, c.height, c.pixels};
    const tool::EntryFormat streamed{tool::EntryKind::image_records, true, 0, 0, {}};
    return tool::wrap_payload(streamed, tool::image_record_bytes(r), nullptr);
}

inline Bytes words(const Canvas& c) {
    Bytes out;
    for (uint8_t p : c.pixels) {
        out.push_back(p);
        out.push_back(0);
    }
    return out;
}

}  // namespace hollomer::assetgen
