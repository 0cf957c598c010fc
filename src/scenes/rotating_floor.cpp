// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/rotating_floor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

constexpr int vsync_threshold = 2;
constexpr int fade_steps = 127;
constexpr int fade_out_first_frame = 272;
constexpr int angle_step = 2;
constexpr int offset_step = 2;

}  // namespace

int16_t floor_distance(int g) {
    return static_cast<int16_t>(std::lrint(5000.0 / (103 - g)));
}

int16_t floor_texel(const RotatingFloor& floor, int u, int v) {
    const int at = 2 * (floor_texture_size * v + u);
    return static_cast<int16_t>(floor.floor_texture[at] | floor.floor_texture[at + 1] << 8);
}

namespace {

// Adding 1.5 x 2^52 rounds a double of magnitude below 2^51 to an integer (to nearest, ties to
// even, as lrint does in the default rounding mode) and leaves that integer, in two's
// complement, in the low bits of the sum's mantissa.
constexpr double integer_rounder = 0x1.8p52;
constexpr double exact_rounding_limit = 0x1p51;

uint64_t rounded_bits(double coordinate) { return std::bit_cast<uint64_t>(coordinate + integer_rounder); }

int wrap_texel(double coordinate) {
    return static_cast<int>(rounded_bits(coordinate) & (floor_texture_size - 1));
}

}  // namespace

int floor_wrap(double coordinate) {
    if (std::fabs(coordinate) < exact_rounding_limit) return wrap_texel(coordinate);
    return static_cast<int>(std::lrint(coordinate) & (floor_texture_size - 1));
}

void floor_setup(RotatingFloor& floor) {
    clear_screen();
    floor.working_palette.fill(63);
    floor.black_palette.fill(0);
    music_tick();
    load_palette("FLOOR.PAL", floor.floor_palette);
    // A missing texture entry would make the streamed load close the archive for every later
    // scene; the texture then stays all colour 0. A short one fills only what it holds.
    ArchiveEntry entry;
    if (archive_lookup(run_state().archive, "FLOOR.GFX", entry))
        archive_stream_load(run_state().archive, "FLOOR.GFX", floor.floor_texture, music_tick);
    for (int g = 1; g <= floor_distance_entries; ++g) floor.distance_table[g] = floor_distance(g);
    music_tick();
    get_image(0, 0, 319, 199, floor.screen_image);
}

void floor_draw(RotatingFloor& floor) {
    const TrigTables& trig = run_state().trig;
    const int theta = floor.angle;
    uint8_t* pixels = floor.screen_image.data() + image_header_bytes;
    std::array<int16_t, floor_texture_size * floor_texture_size> texels;
    for (size_t t = 0; t < texels.size(); ++t)
        texels[t] = static_cast<int16_t>(floor.floor_texture[2 * t] | floor.floor_texture[2 * t + 1] << 8);
    const double offset_u = floor.offset_u, offset_v = floor.offset_v;
    std::array<double, floor_rows_drawn> distances;
    for (int g = 1; g <= floor_rows_drawn; ++g) distances[g - 1] = floor.distance_table[g];
    std::array<uint64_t, floor_rows_drawn> texel_at;
    std::array<uint8_t, floor_rows_drawn> colours;
    for (int x = -160; x <= 158; x += 2) {
        music_tick();
        // The direction (1, x / 160) turned by theta. Each expression is evaluated in double
        // precision from the 32-bit table values and rounded once to a 32-bit float.
        const double a = static_cast<float>(static_cast<double>(trig.cos[theta]) -
                                            x * static_cast<double>(trig.sin160[theta]));
        const double b = static_cast<float>(x * static_cast<double>(trig.cos160[theta]) +
                                            static_cast<double>(trig.sin[theta]));
        // d x A is exact in double; the sum with the offset is rounded once to double before
        // the nearest-integer step. The offsets and d are 16-bit and |A|, |B| below 2, so the
        // sum lies well inside the range where rounded_bits rounds exactly. The column is done
        // in passes (texel places, colours, pixels), the first of which the compiler turns
        // into vector code.
        for (int i = 0; i < floor_rows_drawn; ++i) {
            const uint64_t u = rounded_bits(offset_u + distances[i] * a) & (floor_texture_size - 1);
            const uint64_t v = rounded_bits(distances[i] * b + offset_v) & (floor_texture_size - 1);
            texel_at[i] = v * floor_texture_size + u;
        }
        for (int i = 0; i < floor_dark_start; ++i) colours[i] = static_cast<uint8_t>(texels[texel_at[i]]);
        for (int i = floor_dark_start; i < floor_rows_drawn; ++i)
            colours[i] = static_cast<uint8_t>(std::max(0, texels[texel_at[i]] - (i + 1 - floor_dark_start)));
        uint8_t* ceiling = pixels + 160 + x;
        uint8_t* ground = pixels + 320 * 199 + 160 + x;
        for (int i = 0; i < floor_rows_drawn; ++i, ceiling += 320, ground -= 320) {
            ceiling[0] = ceiling[1] = colours[i];
            ground[0] = ground[1] = colours[i];
        }
    }
}

void floor_frame(RotatingFloor& floor, int j) {
    if (j <= fade_steps) {
        palette_blend(fade_steps, j, floor.working_palette, floor.floor_palette);
        set_dac_palette(floor.working_palette);
    } else if (j >= fade_out_first_frame) {
        palette_blend(fade_steps, j - fade_out_first_frame, floor.working_palette, floor.black_palette);
        set_dac_palette(floor.working_palette);
    }
    music_tick();
    floor_draw(floor);
    music_tick();
    if (vsync_above(vsync_threshold)) wait_retrace();
    put_image(0, 0, floor.screen_image);
    floor.offset_u = static_cast<int16_t>(floor.offset_u + offset_step);
    floor.offset_v = static_cast<int16_t>(floor.offset_v + offset_step);
    floor.angle = static_cast<int16_t>(floor.angle + angle_step);
    if (floor.angle == 360) floor.angle = 0;
}

void rotating_floor() {
    RotatingFloor floor;
    floor_setup(floor);
    for (int j = 0; j < floor_frame_count; ++j) floor_frame(floor, j);
}

}  // namespace hollomer
