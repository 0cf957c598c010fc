// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// hollomer-icon: the program's icon, made from the title picture of an archive. The logo (the
// picture less its black surround) is centred on a black tile with rounded corners and scaled
// to each size asked for by averaging in linear light, so that the small sizes stay smooth.
//
//   hollomer-icon HOLLOMER.BIN OUTDIR SIZE...     writes OUTDIR/hollomer-SIZE.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/entry_formats.h"
#include "archive/png_io.h"
#include "common/source_file.h"
#include "common/tool_output.h"

namespace {

using namespace hollomer;
using namespace hollomer::tool;

// A picture of linear-light RGB components, 0 to 1.
struct LinearPicture {
    int width = 0, height = 0;
    std::vector<float> rgb;
    const float* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

float to_linear(uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

uint8_t from_linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    const float v = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lrint(v * 255));
}

LinearPicture title_picture(const std::string& archive_path) {
    const Archive archive = parse_archive(read_source_file(archive_path, archive_end_limit), archive_path);
    const StoredEntry* title = find_entry(archive, "TITLE.GFX");
    const StoredEntry* palette = find_entry(archive, "TITLE.PAL");
    if (!title || !palette) throw ToolError(archive_path + ": no TITLE.GFX with its TITLE.PAL");
    const IndexedPicture p = picture_from_entry(title->name, title->data, &palette->data);
    LinearPicture out{p.width, p.height, {}};
    out.rgb.reserve(p.pixels.size() * 3);
    for (uint8_t i : p.pixels)
        for (int c = 0; c < 3; ++c) out.rgb.push_back(to_linear(p.palette_rgb8[3 * i + c]));
    return out;
}

// The square around everything brighter than the black surround, with a margin.
struct Square {
    double left = 0, top = 0, side = 1;
};

Square logo_square(const LinearPicture& p) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (const float* c = p.at(x, y); std::max({c[0], c[1], c[2]}) > 0.01f) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, static_cast<double>(std::max(p.width, p.height))};
    const double side = std::max(x1 - x0 + 1, y1 - y0 + 1) * 1.08;
    return {(x0 + x1 + 1) / 2.0 - side / 2, (y0 + y1 + 1) / 2.0 - side / 2, side};
}

// How much of source pixel i the output pixel spanning [from, to) covers.
double overlap(int i, double from, double to) { return std::max(0.0, std::min<double>(i + 1, to) - std::max<double>(i, from)); }

// Coverage of output pixel (x, y) by a tile of size n with rounded corners, 4x4 samples.
double tile_coverage(int x, int y, int n) {
    const double radius = n * 0.16;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            const double dx = std::max({radius - px, px - (n - radius), 0.0});
            const double dy = std::max({radius - py, py - (n - radius), 0.0});
            inside += dx * dx + dy * dy <= radius * radius;
        }
    return inside / 16.0;
}

std::vector<uint8_t> icon(const LinearPicture& p, const Square& sq, int n) {
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    const double step = sq.side / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double fx0 = sq.left + x * step, fx1 = fx0 + step;
            const double fy0 = sq.top + y * step, fy1 = fy0 + step;
            double sum[3] = {0, 0, 0};
            for (int sy = std::max(0, static_cast<int>(std::floor(fy0))); sy < std::min(p.height, static_cast<int>(std::ceil(fy1))); ++sy)
                for (int sx = std::max(0, static_cast<int>(std::floor(fx0))); sx < std::min(p.width, static_cast<int>(std::ceil(fx1))); ++sx) {
                    const double w = overlap(sx, fx0, fx1) * overlap(sy, fy0, fy1);
                    for (int c = 0; c < 3; ++c) sum[c] += w * p.at(sx, sy)[c];
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = from_linear(static_cast<float>(sum[c] / (step * step)));
            out[3] = static_cast<uint8_t>(std::lrint(255 * tile_coverage(x, y, n)));
        }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: hollomer-icon HOLLOMER.BIN OUTDIR SIZE...\n", stderr);
        return 2;
    }
    try {
        const LinearPicture title = title_picture(argv[1]);
        const Square square = logo_square(title);
        for (int i = 3; i < argc; ++i) {
            const int n = std::atoi(argv[i]);
            if (n < 16 || n > 1024) throw ToolError(std::string("bad icon size ") + argv[i] + " (16 to 1024)");
            OutputFile out = open_tool_output(std::string(argv[2]) + "/hollomer-" + std::to_string(n) + ".png");
            finish_tool_output(out, rgba_png(n, n, icon(title, square, n)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollomer-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
