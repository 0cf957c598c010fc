// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The space poem: a turning star field above a three-line poem that cross-fades through merged
// palettes; the field recedes and the stars fly to the pixels of the ball picture.
//
// Arithmetic: coordinates are 16-bit integers. Each rotated coordinate is computed in double
// from the 16-bit integers and the 32-bit table values and rounded once, halves to even; such
// products and sums are exact in double, so the rounding sees the exact value. The projection
// x2 / z3 * 90 + 160 is evaluated in double in that order; the quotient is not exact, so a few
// values that lie exactly halfway in exact arithmetic round from a hair off the half. Keeping
// to one evaluation order makes every run draw the same pixels.
#include "scenes/space_poem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/font.h"
#include "resources/palette_merge.h"
#include "scenes/rotation.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

constexpr int vsync_threshold = 1;     // every wait of this scene, fades included
constexpr int fade_steps = 255;
constexpr int ramp_first = 64;         // entries 64-127: the grey depth ramp
constexpr int ramp_length = 64;
constexpr int merge_colours = 64;
constexpr int ball_x = 151, ball_y = 92;             // the ball's window: 19 x 17 pixels
constexpr int ball_window_width = 19, ball_window_height = 17;
constexpr int morph_steps = 128;       // e = 0 .. 128: 129 frames
constexpr uint8_t ball_grey = 10;


void wait_if_needed() {
    if (vsync_above(vsync_threshold)) wait_retrace();
}

std::span<uint8_t> pixels_of(std::vector<uint8_t>& image) {
    return std::span<uint8_t>(image).subspan(image_header_bytes);
}

void reset_screen_image(SpacePoem& s) {
    std::fill(s.screen_image.begin(), s.screen_image.end(), uint8_t{0});
    set_image_header(s.screen_image, 320 * 8, star_field_rows);
}

void write_grey_ramp(Palette& p) {
    for (int i = 0; i < ramp_length; ++i) set_palette_entry(p, ramp_first + i, i, i, i);
}

// Put the ball on the display and collect its non-zero pixels (x outer, y inner) as the morph
// targets. Pixels beyond the 300 points are left out; with no pixel at all every point flies
// to the centre of the field in colour 0.
void collect_ball_points(SpacePoem& s) {
    put_image(ball_x, ball_y, s.ball_image);
    int d = 0;
    for (int x = ball_x; x < ball_x + ball_window_width; ++x)
        for (int y = ball_y; y < ball_y + ball_window_height; ++y) {
            const uint8_t colour = read_pixel(x, y);
            if (colour == 0 || d == star_count) continue;
            s.morph_targets[d] = {static_cast<int16_t>(x), static_cast<int16_t>(y), colour};
            ++d;
        }
    s.ball_points = d;
    const ScreenPoint spare = d > 0 ? ScreenPoint{s.morph_targets[d - 1].x, s.morph_targets[d - 1].y}
                                    : ScreenPoint{160, 100};
    for (int p = d; p < star_count; ++p) {
        s.morph_targets[p].x = spare.x;
        s.morph_targets[p].y = spare.y;
    }
}

// floor(500 q) - 250: the product is taken in double, where it is exact.
int16_t random_coordinate() {
    return static_cast<int16_t>(std::floor(500.0 * next_random()) - 250);
}

void place_stars(SpacePoem& s) {
    auto near = [](int16_t v) { return v >= -100 && v <= 100; };
    for (auto& star : s.star_table) {
        music_tick();
        do {
            star.x = random_coordinate();
            star.y = random_coordinate();
            star.z = random_coordinate();
        } while (near(star.x) && near(star.y) && near(star.z));
    }
}

void set_up(SpacePoem& s) {
    reset_screen_image(s);
    const auto& font = run_state().font;
    const char* lines[3] = {"somewhere between space and time", "there lies a dimension with no limits",
                            "where imagination becomes reality"};
    const int16_t line_x[3] = {43, 40, 49};
    for (int i = 0; i < 3; ++i) {
        // The line images are 8 rows high; the font draw keeps to the buffer it is given.
        int16_t x = line_x[i];
        draw_text(lines[i], x, 0, TextClip{}, 0, 0, 1, font, s.line_images[i]);
    }
    load_palette("SPACE.PAL", s.stars);
    music_tick();
    merge_palettes(merge_colours, poem_strip_bytes, s.line_images[0], s.stars, s.line_images[1],
                   s.stars, pixels_of(s.strip_a), s.a1, s.a2);
    merge_palettes(merge_colours, poem_strip_bytes, s.line_images[1], s.stars, s.line_images[2],
                   s.stars, pixels_of(s.strip_b), s.b2, s.b3);
    music_tick();
    set_image_header(s.strip_a, 320 * 8, 8);
    set_image_header(s.strip_b, 320 * 8, 8);
    s.stars.fill(0);
    for (Palette* p : {&s.stars, &s.a1, &s.a2, &s.b2, &s.b3}) write_grey_ramp(*p);
    music_tick();

    archive_stream_load(run_state().archive, "BALL.GFX", s.ball_image, music_tick);
    set_dac_palette(s.working);
    collect_ball_points(s);
    clear_screen();
    place_stars(s);
    put_image(0, star_field_rows, s.strip_a);
}

void blend_and_show(SpacePoem& s, int k, const Palette& target) {
    palette_blend(fade_steps, k, s.working, target);
    set_dac_palette(s.working);
}

void palette_step(SpacePoem& s) {
    const int t = s.frame;
    if (t <= 255) {
        blend_and_show(s, t, s.stars);
    } else if (t <= 510) {
        blend_and_show(s, t - 256, s.a1);
    } else if (t >= 576 && t <= 830) {
        blend_and_show(s, t - 576, s.a2);
    } else if (t == 831) {
        // Both strips look the same under B2 and A2 at this point: swap them unseen.
        set_dac_palette(s.b2);
        put_image(0, star_field_rows, s.strip_b);
        s.working = s.b2;
    } else if (t >= 896 && t <= 1150) {
        blend_and_show(s, t - 896, s.b3);
    } else if (t >= 1216) {
        blend_and_show(s, t - 1216, s.stars);
    }
}

void star_field(SpacePoem& s) {
    s.frame = 0;
    for (;;) {
        palette_step(s);
        music_tick();
        wait_if_needed();
        ++s.frame;
        if (s.frame > 1000) s.depth_shift = static_cast<int16_t>(s.depth_shift - (s.frame - 1000) / 100);
        if (s.frame == star_frames_end) break;
        s.angle = static_cast<int16_t>(s.angle + 1 == 360 ? 0 : s.angle + 1);
        draw_star_field(s);
        music_tick();
        wait_if_needed();
        put_image(0, 0, s.screen_image);
        reset_screen_image(s);
    }
}

void form_ball(SpacePoem& s) {
    fill_rectangle(0, 191, 319, 199, 0);
    for (int p = 0; p < star_count; ++p) {
        s.morph_deltas[p].x = static_cast<int16_t>(s.morph_targets[p].x - s.morph_starts[p].x);
        s.morph_deltas[p].y = static_cast<int16_t>(s.morph_targets[p].y - s.morph_starts[p].y);
    }
    std::fill(s.stars.begin() + 6, s.stars.end(), ball_grey);
    set_dac_palette(s.stars);
    const std::span<uint8_t> pixels = pixels_of(s.screen_image);
    for (int e = 0; e <= morph_steps; ++e) {
        for (int p = 0; p < star_count; ++p) {
            const ScreenPoint& from = s.morph_starts[p];
            const ScreenPoint& by = s.morph_deltas[p];
            s.morph_targets[p].x = rnd16(from.x + static_cast<double>(by.x) * e / morph_steps);
            s.morph_targets[p].y = rnd16(from.y + static_cast<double>(by.y) * e / morph_steps);
        }
        // No clipping, as the points always lie on the field; a point that did not would land
        // at its row-major place, and never outside the picture.
        for (const MorphTarget& t : s.morph_targets) {
            const int at = 320 * t.y + t.x;
            if (at >= 0 && at < 320 * 200) pixels[at] = static_cast<uint8_t>(t.colour);
        }
        music_tick();
        wait_if_needed();
        put_image(0, 0, s.screen_image);
        reset_screen_image(s);
    }
}

}  // namespace

void draw_star_field(SpacePoem& s) {
    const TrigTables& trig = run_state().trig;
    const double c = trig.cos[s.angle], n = trig.sin[s.angle];
    const std::span<uint8_t> pixels = pixels_of(s.screen_image);
    for (int i = 0; i < star_count; ++i) {
        const StarPoint& star = s.star_table[i];
        const RotatedPoint r = rotate_xyz(star.x, star.y, star.z, {c, n}, {c, n}, {c, n});
        const auto z3 = static_cast<int16_t>(r.z - s.depth_shift);
        if (z3 <= 1) continue;
        const int16_t sx = rnd16(static_cast<double>(r.x) / z3 * 90 + 160);
        const int16_t sy = rnd16(static_cast<double>(r.y) / z3 * 90 + 100);
        if (s.frame == star_frames_end - 1) s.morph_starts[i] = {sx, sy};
        if (sx >= 0 && sx <= 319 && sy >= 0 && sy < star_field_rows)
            pixels[320 * sy + sx] = static_cast<uint8_t>(64 + std::max(10, 64 - z3 / 6));
    }
}

void space_poem() {
    auto scene = std::make_unique<SpacePoem>();
    set_up(*scene);
    star_field(*scene);
    form_ball(*scene);
}

}  // namespace hollomer
