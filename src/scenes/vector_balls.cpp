// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vector balls: the dim ball left by the space poem takes its true colours, then the
// "VECTORS.DAT" shapes turn, morph and fly toward the viewer as depth-sorted balls.
//
// Arithmetic: coordinates are 16-bit integers. Each rotated or morphed coordinate is computed in
// double from the 16-bit integers and the 32-bit table values and rounded once, halves to even;
// these products and sums are exact in double. The projection is integer: the products x2*256
// and y2*256 wrap to 16 bits, the quotient truncates toward zero, and a ball whose quotient does
// not exist in 16 bits (depth 0, or -32768 / -1) is left out of that frame.
#include "scenes/vector_balls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "scenes/rotation.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

constexpr int fade_threshold = 0;
constexpr int frame_threshold = 1;
constexpr int fade_steps = 255;
constexpr int morph_frames = 128;
constexpr int hold_until = 512;
constexpr uint8_t ball_grey = 10;
constexpr int vectors_header_bytes = 4;
constexpr int point_bytes = 6;


void reset_screen_image(VectorBalls& s) {
    std::fill(s.screen_image.begin(), s.screen_image.end(), uint8_t{0});
    set_image_header(s.screen_image, 320 * 8, 200);
}

}  // namespace

bool load_vector_shapes(VectorBalls& s) {
    DosFile& archive = run_state().archive;
    ArchiveEntry entry;
    if (!archive_lookup(archive, "VECTORS.DAT", entry)) return false;
    dos_seek(archive, static_cast<int64_t>(entry.data_offset) + 1);
    const int16_t file_keyframes = dos_read_word(archive);
    const int16_t file_points = dos_read_word(archive);
    if (file_keyframes < 1 || file_points < 1) return false;
    const int64_t body = archive_entry_bytes_present(archive, entry) - vectors_header_bytes;
    const int64_t held = body < 0 ? 0 : body / (point_bytes * static_cast<int64_t>(file_points));
    const int keyframes =
        static_cast<int>(std::min<int64_t>({file_keyframes, held, vector_max_keyframes}));
    if (keyframes < 1) return false;
    const int points = std::min<int>(file_points, vector_max_points);

    reserve_vector_shapes(s, std::max(keyframes, 2), points);
    for (int k = 1; k <= keyframes; ++k)
        for (int p = 0; p < file_points; ++p) {
            ShapePoint v;
            v.x = dos_read_word(archive);
            v.y = dos_read_word(archive);
            v.z = dos_read_word(archive);
            if (p < points) shape_point(s, k, p) = v;
        }
    if (keyframes == 1)
        for (int p = 0; p < points; ++p) shape_point(s, 2, p) = shape_point(s, 1, p);
    return true;
}

namespace {

void compute_deltas(VectorBalls& s) {
    for (int h = 1; h < s.keyframes; ++h)
        for (int p = 0; p < s.points; ++p) {
            const ShapePoint& a = shape_point(s, h, p);
            const ShapePoint& b = shape_point(s, h + 1, p);
            delta_point(s, h, p) = {static_cast<int16_t>(b.x - a.x), static_cast<int16_t>(b.y - a.y),
                                    static_cast<int16_t>(b.z - a.z)};
        }
}

// The space poem leaves entries 2-255 at (10, 10, 10); fade from there to the ball's colours.
void fade_in_ball(VectorBalls& s) {
    load_palette("BALL.PAL", s.ball_palette);
    std::fill(s.working.begin() + 6, s.working.end(), ball_grey);
    for (int k = 0; k <= fade_steps; ++k) {
        palette_blend(fade_steps, k, s.working, s.ball_palette);
        music_tick();
        if (vsync_above(fade_threshold)) wait_retrace();
        set_dac_palette(s.working);
    }
}

// The 16-bit quotient n / d truncated toward zero, or false when there is none.
bool divide16(int16_t n, int16_t d, int16_t& q) {
    if (d == 0 || (n == INT16_MIN && d == -1)) return false;
    q = static_cast<int16_t>(n / d);
    return true;
}

}  // namespace

void reserve_vector_shapes(VectorBalls& s, int keyframes, int points) {
    s.keyframes = keyframes;
    s.points = points;
    const auto table = static_cast<size_t>(keyframes + 1) * static_cast<size_t>(points);
    s.shapes.assign(table, ShapePoint{});
    s.deltas.assign(table, ShapePoint{});
    s.projected.assign(static_cast<size_t>(points), ProjectedBall{});
}

ShapePoint& shape_point(VectorBalls& s, int slot, int point) {
    return s.shapes[static_cast<size_t>(slot) * s.points + point];
}

ShapePoint& delta_point(VectorBalls& s, int slot, int point) {
    return s.deltas[static_cast<size_t>(slot) * s.points + point];
}

void morph_step(VectorBalls& s) {
    if (s.g < morph_frames) {
        for (int p = 0; p < s.points; ++p) {
            const ShapePoint& from = shape_point(s, s.h, p);
            const ShapePoint& by = delta_point(s, s.h, p);
            ShapePoint& to = shape_point(s, 0, p);
            to.x = rnd16(from.x + static_cast<double>(by.x) * s.g / morph_frames);
            to.y = rnd16(from.y + static_cast<double>(by.y) * s.g / morph_frames);
            to.z = rnd16(from.z + static_cast<double>(by.z) * s.g / morph_frames);
        }
        ++s.g;
    } else if (s.g < hold_until) {
        ++s.g;
    } else if (s.h < s.keyframes - 1) {
        s.g = 0;
        ++s.h;
    }
}

bool advance_angles(VectorBalls& s) {
    const bool at_rest = s.a1 >= 0 && s.a1 <= 5 && s.a2 == 0 && s.a3 >= 0 && s.a3 <= 5;
    if (s.h == s.keyframes - 1 && s.g > morph_frames && at_rest) {
        s.a1 = s.a2 = s.a3 = 0;
        --s.distance;
        return s.distance != 0;
    }
    s.a1 = static_cast<int16_t>(s.a1 + 1 == 360 ? 0 : s.a1 + 1);
    s.a2 = static_cast<int16_t>(s.a2 + 1 == 360 ? 0 : s.a2 + 1);
    s.a3 = static_cast<int16_t>(s.a3 - 1 < 0 ? 359 : s.a3 - 1);
    return true;
}

void project_balls(VectorBalls& s) {
    const TrigTables& trig = run_state().trig;
    const Turn t1{trig.cos[s.a1], trig.sin[s.a1]};
    const Turn t2{trig.cos[s.a2], trig.sin[s.a2]};
    const Turn t3{trig.cos[s.a3], trig.sin[s.a3]};
    for (int p = 0; p < s.points; ++p) {
        const ShapePoint& v = shape_point(s, 0, p);
        const RotatedPoint r = rotate_xyz(v.x, v.y, v.z, t1, t2, t3);
        ProjectedBall& ball = s.projected[p];
        ball.depth = static_cast<int16_t>(r.z - s.distance);
        int16_t qx = 0, qy = 0;
        ball.drawn = divide16(static_cast<int16_t>(r.x * 256), ball.depth, qx) &&
                     divide16(static_cast<int16_t>(r.y * 256), ball.depth, qy);
        ball.x = static_cast<int16_t>(qx + 160);
        ball.y = static_cast<int16_t>(qy + 100);
    }
}

void sort_by_depth(std::span<ProjectedBall> balls) {
    const size_t count = balls.size();
    for (size_t r = 0; r + 1 < count; ++r)
        for (size_t u = r + 1; u < count; ++u)
            if (balls[r].depth >= balls[u].depth) std::swap(balls[r], balls[u]);
}

void draw_balls(VectorBalls& s) {
    const std::span<uint8_t> pixels = std::span<uint8_t>(s.screen_image).subspan(image_header_bytes);
    for (const ProjectedBall& ball : s.projected)
        if (ball.drawn)
            draw_sprite(static_cast<int16_t>(ball.x - 10), static_cast<int16_t>(ball.y - 8),
                        s.ball_image, pixels);
}

bool vector_balls_frame(VectorBalls& s) {
    morph_step(s);
    if (!advance_angles(s)) return false;
    music_tick();
    project_balls(s);
    sort_by_depth(s.projected);
    draw_balls(s);
    music_tick();
    if (vsync_above(frame_threshold)) wait_retrace();
    put_image(0, 0, s.screen_image);
    reset_screen_image(s);
    return true;
}

void vector_balls() {
    auto scene = std::make_unique<VectorBalls>();
    VectorBalls& s = *scene;
    const bool have_shapes = load_vector_shapes(s);
    reset_screen_image(s);
    compute_deltas(s);
    music_tick();
    if (have_shapes)
        for (int p = 0; p < s.points; ++p) shape_point(s, 0, p) = shape_point(s, 1, p);
    fade_in_ball(s);
    archive_stream_load(run_state().archive, "BALL.GFX", s.ball_image, music_tick);
    // Without shapes there is nothing to animate: the ball stays in its true colours.
    if (!have_shapes) return;
    while (vector_balls_frame(s)) {
    }
}

}  // namespace hollomer
