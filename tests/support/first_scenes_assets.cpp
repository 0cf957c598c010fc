// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/first_scenes_assets.h"

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"
#include "platform/platform.h"
#include "resources/font.h"
#include "resources/sprite.h"
#include "support/tiny_font.h"

namespace hollomer::testing {
namespace {

std::vector<uint8_t> palette_bytes(const Palette& p) { return {p.begin(), p.end()}; }

// The header takes the width in bits, eight per pixel, so a 20-pixel image stores 160. Pixels
// follow the 4 header bytes and start as 0.
std::vector<uint8_t> image(int width, int height) {
    std::vector<uint8_t> out(4 + static_cast<size_t>(width) * height, 0);
    set_image_header(out, static_cast<uint16_t>(width * 8), static_cast<uint16_t>(height));
    return out;
}

}  // namespace

// Entry 0 stays black, and the remainder by 64 keeps each component in the DAC's range 0-63. Entry
// 1 with seed 2 is (33, 41, 37).
Palette test_palette(int seed) {
    Palette p{};
    for (int e = 1; e < 256; ++e) {
        p[3 * e] = static_cast<uint8_t>((e * 7 + seed * 13) % 64);
        p[3 * e + 1] = static_cast<uint8_t>((e * 11 + seed * 5 + 20) % 64);
        p[3 * e + 2] = static_cast<uint8_t>((e * 3 + seed * 29 + 40) % 64);
    }
    return p;
}

// Blocks in colours 1-7 with a border and a square hole of 0, so that both kinds of pixel occur;
// (20, 40) gives 1 + (0 + 2) % 7 = 3.
std::vector<uint8_t> title_image() {
    auto out = image(320, 200);
    for (int y = 40; y < 180; ++y)
        for (int x = 20; x < 300; ++x) {
            bool hole = x >= 140 && x < 180 && y >= 90 && y < 130;
            if (!hole) out[4 + 320 * y + x] = static_cast<uint8_t>(1 + (x / 40 + y / 20) % 7);
        }
    return out;
}

// Two 5 by 8 images back to back, each with its own header, 44 bytes apiece. The background is 3,
// not 0, and each digit has its own colour.
std::vector<uint8_t> digit_glyphs() {
    std::vector<uint8_t> out;
    for (int digit = 0; digit < 2; ++digit) {
        auto glyph = image(5, 8);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 5; ++col) {
                bool on = digit == 0 ? (row == 1 || row == 6 || col == 0 || col == 3) && row >= 1 &&
                                           row <= 6 && col <= 3
                                     : col == 2 && row >= 1 && row <= 6;
                glyph[4 + 5 * row + col] = on ? static_cast<uint8_t>(1 + digit) : 3;
            }
        out.insert(out.end(), glyph.begin(), glyph.end());
    }
    return out;
}

// A disc of radius 8 around (9, 9), covering rows and columns 1-17. Colours run from 2 at the
// centre to 2 + 64 / 10 = 8 at the rim.
std::vector<uint8_t> ball_image() {
    auto out = image(20, 19);
    for (int row = 0; row < 19; ++row)
        for (int col = 0; col < 20; ++col) {
            int dx = col - 9, dy = row - 9;
            int r2 = dx * dx + dy * dy;
            if (r2 <= 64) out[4 + 20 * row + col] = static_cast<uint8_t>(2 + r2 / 10);
        }
    return out;
}

// The counts are written as given and not checked against the data, which lets tests build entries
// that claim more than they hold. Values go low byte first: -3 becomes FD FF.
std::vector<uint8_t> vectors_entry(int16_t keyframes, int16_t points, const std::vector<Vec3>& data) {
    std::vector<uint8_t> out;
    auto put = [&](int16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    };
    put(keyframes);
    put(points);
    for (const Vec3& v : data) {
        put(v.x);
        put(v.y);
        put(v.z);
    }
    return out;
}

// The bits of i choose the signs, so i = 5 gives (50, -50, 50). The second keyframe is a flat
// ring, also of eight points because the keyframes share one point count.
std::vector<uint8_t> cube_vectors() {
    std::vector<Vec3> data;
    for (int i = 0; i < 8; ++i)
        data.push_back({static_cast<int16_t>(i & 1 ? 50 : -50), static_cast<int16_t>(i & 2 ? 50 : -50),
                        static_cast<int16_t>(i & 4 ? 50 : -50)});
    const Vec3 ring[8] = {{80, 0, 0}, {56, 56, 0}, {0, 80, 0}, {-56, 56, 0},
                          {-80, 0, 0}, {-56, -56, 0}, {0, -80, 0}, {56, -56, 0}};
    data.insert(data.end(), std::begin(ring), std::end(ring));
    return vectors_entry(2, 8, data);
}

std::vector<TestEntry> first_scenes_entries() {
    Palette space{};
    space[3] = 63, space[4] = 50, space[5] = 20;    // font colour 1
    space[6] = 40, space[7] = 40, space[8] = 63;    // font colour 2
    return {
        {"DEMOFONT.BMF", tiny_font_entry()},
        {"TITLE.PAL", palette_bytes(test_palette(1))},
        {"BINARY.GFX", streamed(digit_glyphs())},
        {"TITLE.GFX", streamed(title_image())},
        {"SPACE.PAL", palette_bytes(space)},
        {"BALL.GFX", streamed(ball_image())},
        {"BALL.PAL", palette_bytes(test_palette(2))},
        {"VECTORS.DAT", cube_vectors()},
    };
}

// Replacing in place keeps the order of the entries; the return stops a replaced name from being
// added a second time.
void set_entry(std::vector<TestEntry>& entries, const std::string& name, std::vector<uint8_t> data) {
    for (auto& e : entries)
        if (e.name == name) {
            e.data = std::move(data);
            return;
        }
    entries.push_back({name, std::move(data)});
}

// The archive must be open before the font is measured and loaded from it. Seeding the generator
// makes random scenes repeatable.
void prepare_first_scenes_run(const TempDir& dir, const std::vector<TestEntry>& entries, int vsync_mode) {
    open_test_archive(dir, entries);
    RunState& run = run_state();
    seed_random();
    run.options.vsync_mode = static_cast<VsyncMode>(vsync_mode);
    build_trig_tables();
    int n = font_size("DEMOFONT.BMF");
    // The buffer is sized before load_font fills it; a negative size counts as 0 and leaves 2
    // bytes.
    run.font.assign(2 * (static_cast<size_t>(n < 0 ? 0 : n) + 1), 0);
    load_font("DEMOFONT.BMF", run.font);
    set_graphics_mode();
}

}  // namespace hollomer::testing
