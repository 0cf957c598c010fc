// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "VECTORS.DAT": six shapes of 64 balls each, in the order they morph: a sphere, a cube
// lattice, a torus, a double helix, three crossed rings, and a flat globe emblem (a circle,
// its meridian and its equator) that flies at the viewer at the end. Every point lies within
// 125 of the origin (far less, in fact), so that no rotation (each axis rounded on its own) leaves -127..127; the
// last shape is flat on z = -1 (see globe_depth).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "archive/data_text.h"
#include "assetgen/assetgen.h"

namespace hollomer::assetgen {
namespace {

using tool::Point3;
using Shape = std::vector<Point3>;
constexpr int points = 64;
constexpr double pi = std::numbers::pi;
// The scene holds the last morph 1/128 short of the last shape, at rnd(z + (-1 - z) * 127 / 128),
// which is 0 or less for every z of the shape before it below 192; so the depth z - distance of
// every ball stays below 0 while the distance falls to 1 at the end of the fly-in (a shape flat
// on z = 0 would be held at z = -1, 0 or 1, and the balls at 1 would reach depth 0).
constexpr int globe_depth = -1;

Point3 point(double x, double y, double z) {
    return {static_cast<int>(std::lrint(x)), static_cast<int>(std::lrint(y)), static_cast<int>(std::lrint(z))};
}

// Points ordered from top to bottom and around the vertical axis, so that a morph moves each
// ball to the part of the next shape that lies where it is.
void order(Shape& s) {
    std::stable_sort(s.begin(), s.end(), [](const Point3& a, const Point3& b) {
        if (a.y / 12 != b.y / 12) return a.y < b.y;
        return std::atan2(a.z, a.x) < std::atan2(b.z, b.x);
    });
}

Shape sphere() {
    Shape s;
    const double golden = pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < points; ++i) {
        const double y = 1.0 - (i + 0.5) * 2.0 / points;
        const double r = std::sqrt(1.0 - y * y);
        s.push_back(point(110 * r * std::cos(golden * i), 110 * y, 110 * r * std::sin(golden * i)));
    }
    return s;
}

Shape cube() {
    Shape s;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) s.push_back(point(-72 + 48 * x, -72 + 48 * y, -72 + 48 * z));
    return s;
}

Shape torus() {
    Shape s;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 4; ++j) {
            const double a = 2 * pi * i / 16, b = 2 * pi * j / 4 + (i % 2) * pi / 4;
            const double r = 82 + 34 * std::cos(b);
            s.push_back(point(r * std::cos(a), 34 * std::sin(b), r * std::sin(a)));
        }
    return s;
}

Shape helix() {
    Shape s;
    for (int i = 0; i < 32; ++i)
        for (int strand = 0; strand < 2; ++strand) {
            const double a = 2 * pi * i / 16 + strand * pi;
            s.push_back(point(58 * std::cos(a), -108 + 216.0 * i / 31, 58 * std::sin(a)));
        }
    return s;
}

Shape rings() {
    Shape s;
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < 21; ++i) {
            const double a = 2 * pi * (i + 0.5 * ring) / 21, c = 112 * std::cos(a), d = 112 * std::sin(a);
            if (ring == 0) s.push_back(point(c, d, 0));
            if (ring == 1) s.push_back(point(0, c, d));
            if (ring == 2) s.push_back(point(d, 0, c));
        }
    s.push_back(point(0, 0, 0));
    return s;
}

Shape globe() {
    Shape s;
    for (int i = 0; i < 35; ++i) {
        const double a = 2 * pi * i / 35 + pi / 2;
        s.push_back(point(118 * std::cos(a), 118 * std::sin(a), 0));
    }
    // The meridian: an ellipse through the poles, leaving out the points that the circle has.
    for (int i = 0; i < 32; ++i) {
        const double a = 2 * pi * i / 32;
        if (std::abs(std::sin(a)) > 0.9) continue;
        s.push_back(point(48 * std::cos(a), 118 * std::sin(a), 0));
    }
    for (double x : {-95.0, -71.0, -24.0, 0.0, 24.0, 71.0, 95.0}) s.push_back(point(x, 0, 0));
    return s;
}

}  // namespace

Bytes ball_shapes() {
    tool::Shapes all;
    all.points = points;
    // The balls scene shows a shape at distance 256 and a point at depth z grows by
    // 256 / (256 - z), so the turning shapes keep within about 80 of the centre to stay on the
    // screen (the flat emblem too, until it flies at the viewer).
    const std::pair<Shape, double> made[] = {{sphere(), 0.68}, {cube(), 0.68}, {torus(), 0.68},
                                             {helix(), 0.66}, {rings(), 0.68}, {globe(), 0.68}};
    for (auto [s, factor] : made) {
        for (auto& p : s) p = point(p.x * factor, p.y * factor, p.z * factor);
        if (s.size() != points) throw std::logic_error("a ball shape has the wrong number of points");
        order(s);
        if (all.shapes.size() == std::size(made) - 1)
            for (auto& p : s) p.z = globe_depth;
        all.shapes.push_back(s);
    }
    return tool::shapes_bytes(all);
}

}  // namespace hollomer::assetgen
