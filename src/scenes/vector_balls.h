// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vector balls' working set and frame steps: a set of ball sprites at the points of a 3-D
// shape that turns about three axes, morphs from keyframe to keyframe and finally flies toward
// the viewer, drawn far to near after an exchange sort by depth.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/palette.h"
#include "resources/sprite.h"

namespace hollomer {

// Bounds on what "VECTORS.DAT" may ask for; the entry's own length bounds them further.
inline constexpr int vector_max_keyframes = 256;
inline constexpr int vector_max_points = 1024;

struct ShapePoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

struct ProjectedBall {
    int16_t x = 0;                   // screen position of the ball's centre
    int16_t y = 0;
    int16_t depth = 0;
    bool drawn = false;              // false when the projection had no 16-bit result
};

// Every buffer the scene uses, zero-filled when the scene starts.
struct VectorBalls {
    int keyframes = 0;                                 // F
    int points = 0;                                    // P
    std::vector<ShapePoint> shapes;                    // (F + 1) x P: slot 0 is the current shape
    std::vector<ShapePoint> deltas;                    // (F + 1) x P: slot h = shape h+1 - shape h
    std::vector<ProjectedBall> projected;              // P
    std::vector<uint8_t> ball_image = std::vector<uint8_t>(384, 0);
    Palette ball_palette{};
    Palette working{};
    std::vector<uint8_t> screen_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    int16_t distance = 256;
    int16_t a1 = 0, a2 = 0, a3 = 0;
    int16_t g = 0;                                     // morph step counter
    int16_t h = 1;                                     // current keyframe
};

// Read "VECTORS.DAT" into slots 1 to F of the shape table. False, with no tables, when the entry
// is missing or holds no whole point (F or P below 1). A single keyframe is used twice (F = 2).
// Keyframes beyond what the entry's length holds, keyframes beyond vector_max_keyframes and
// points beyond vector_max_points are left out.
bool load_vector_shapes(VectorBalls& scene);

// Reserve the tables for F keyframes of P points (F >= 2, P >= 0).
void reserve_vector_shapes(VectorBalls& scene, int keyframes, int points);
ShapePoint& shape_point(VectorBalls& scene, int slot, int point);
ShapePoint& delta_point(VectorBalls& scene, int slot, int point);

// Steps 1-2 of a frame: morph the current shape, then turn the angles or, once the object has
// come round to rest, bring it one step closer. False when the scene is over.
void morph_step(VectorBalls& scene);
bool advance_angles(VectorBalls& scene);

// Steps 4-6: rotate and project every point, sort by depth, draw the balls into the screen image.
void project_balls(VectorBalls& scene);
void sort_by_depth(std::span<ProjectedBall> balls);
void draw_balls(VectorBalls& scene);

// One whole animation frame (music polls, retrace wait, display copy). False, having drawn
// nothing, when the scene is over.
bool vector_balls_frame(VectorBalls& scene);

}  // namespace hollomer
