// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/machine.h"
#include "resources/sprite.h"
#include "scenes/scenes.h"
#include "scenes/vector_balls.h"
#include "support/first_scenes_assets.h"
#include "support/golden_frames.h"

namespace hollomer {
namespace {

using testing::first_scenes_entries;
using testing::prepare_first_scenes_run;
using testing::TempDir;
using testing::Vec3;
using testing::vectors_entry;

// The flag is set after the shared set-up; the tick counts expected below include two for the
// ball's streamed chunk.
void prepare(const TempDir& dir, const std::vector<testing::TestEntry>& entries, int vsync_mode) {
    prepare_first_scenes_run(dir, entries, vsync_mode);
    run_state().music_during_loading = true;
}

// Both are totals read once the scene has returned, not differences, so the expected values need a
// set-up that starts the counters from zero.
struct SceneRun {
    int64_t retraces = 0;
    uint64_t ticks = 0;
};

// Random draws are compared before and after, because the scene must leave the random sequence
// where it found it.
SceneRun run_scene(const std::vector<uint8_t>& vectors, int vsync_mode) {
    TempDir dir;
    auto entries = first_scenes_entries();
    testing::set_entry(entries, "VECTORS.DAT", vectors);
    prepare(dir, entries, vsync_mode);
    const uint64_t draws = random_draw_count();
    vector_balls();
    EXPECT_EQ(random_draw_count(), draws);
    return {pc().clock.retraces, music_tick_count()};
}

// Mode 0 waits for no retrace, mode 1 only during the fade, modes 2 and 3 also once per ball
// frame: 256 + 615 = 871. The ticks must not depend on the mode: 1 + 256 + 2 + 1230 = 1489.
TEST(VectorBalls, FramesMusicPollsAndRetracesPerVsyncMode) {
    // F = 2: the morph takes frames 1-128, the angles come round to 0 on frame 360, the ending
    // draws frames 361-615 and frame 616 ends the scene: 615 frames, two polls each. Before
    // them one poll, a 256-frame fade with a poll each, and the ball's one streamed chunk.
    const std::map<int, int64_t> retraces = {{0, 0}, {1, 256}, {2, 256 + 615}, {3, 256 + 615}};
    for (const auto& [mode, expected] : retraces) {
        SceneRun r = run_scene(testing::cube_vectors(), mode);
        EXPECT_EQ(r.retraces, expected) << "VsyncMode " << mode;
        EXPECT_EQ(r.ticks, 1u + 256 + 2 + 2 * 615) << "VsyncMode " << mode;
        // The hand-over to the next scene: the DAC holds "BALL.PAL".
        const Palette ball = testing::test_palette(2);
        for (int i = 0; i < 768; ++i) ASSERT_EQ(pc().dac.entries[i], ball[i]) << "VsyncMode " << mode;
    }
}

TEST(VectorBalls, KeyframeCountsAndDamagedFiles) {
    std::vector<Vec3> one_shape(8, Vec3{10, 20, 30});
    std::vector<Vec3> three_shapes(24, Vec3{-10, 5, 7});
    struct Case {
        const char* what;
        std::vector<uint8_t> vectors;
        int64_t frames;
    };
    // Eight points make one keyframe here, so 17 points hold two whole ones and the run is as long
    // as for F = 2.
    const Case cases[] = {
        {"F = 2", testing::cube_vectors(), 615},
        // The second change starts at frame 514; its morph passes 128 at frame 642, the angles
        // are next at 0 after frame 720: ending 721-975.
        {"F = 3", vectors_entry(3, 8, three_shapes), 975},
        {"F = 1 plays its shape twice", vectors_entry(1, 8, one_shape), 615},
        {"F = 3 claimed, two keyframes held", vectors_entry(3, 8, std::vector<Vec3>(17, Vec3{1, 1, 1})), 615},
        {"no whole point", vectors_entry(2, 8, {}), 0},
    };
    for (const Case& c : cases) {
        SceneRun r = run_scene(c.vectors, 3);
        // Mode 3 waits once per ball frame after the fade, so taking off 256 leaves the frames
        // drawn. With no shape that is 0, yet 259 ticks remain: the fade and the ball's loading
        // still happen.
        EXPECT_EQ(r.retraces - 256, c.frames) << c.what;
        EXPECT_EQ(r.ticks, 1u + 256 + 2 + 2 * c.frames) << c.what;
    }
}

TEST(VectorBalls, ShapeLoadingStaysInsideTheEntryAndTheBounds) {
    std::vector<Vec3> points;
    // x is the point's index and y its negative, so a read from a wrong offset shows up; z is 7
    // throughout and is not compared.
    for (int i = 0; i < 3000; ++i) points.push_back({static_cast<int16_t>(i), static_cast<int16_t>(-i), 7});
    auto first = [&](size_t n) { return std::vector<Vec3>(points.begin(), points.begin() + static_cast<long>(n)); };
    // keyframes and points are what the loader must report after cutting to whole keyframes and to
    // the bounds, not what the header claims.
    struct Case {
        const char* what;
        std::vector<uint8_t> vectors;
        bool loaded;
        int keyframes, points;
        bool one_shape_twice = false;
    };
    const Case cases[] = {
        {"F = 3", vectors_entry(3, 4, first(12)), true, 3, 4},
        {"F = 1 becomes two equal keyframes", vectors_entry(1, 4, first(4)), true, 2, 4, true},
        {"F = 3 claimed, 2.5 keyframes held", vectors_entry(3, 4, first(10)), true, 2, 4},
        {"F = 300 claimed and held: the keyframe bound", vectors_entry(300, 2, first(600)), true, vector_max_keyframes, 2},
        {"P = 1500: the point bound, keyframes still read whole", vectors_entry(2, 1500, first(3000)), true, 2, vector_max_points},
        {"no whole point", vectors_entry(2, 8, first(1)), false, 0, 0},
        {"F = 0", vectors_entry(0, 8, first(8)), false, 0, 0},
        {"negative F", vectors_entry(-2, 8, first(16)), false, 0, 0},
        {"negative P", vectors_entry(2, -3, first(8)), false, 0, 0},
        {"entry shorter than its header", {2}, false, 0, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto entries = first_scenes_entries();
        testing::set_entry(entries, "VECTORS.DAT", c.vectors);
        prepare(dir, entries, 0);
        VectorBalls s;
        EXPECT_EQ(load_vector_shapes(s), c.loaded) << c.what;
        EXPECT_EQ(s.keyframes, c.keyframes) << c.what;
        EXPECT_EQ(s.points, c.points) << c.what;
        // This has to come before the header is read: the last case holds a single byte, so
        // vectors[2] would lie outside it.
        if (!c.loaded) continue;
        // The header's point count is the step between keyframes even where the loader keeps fewer
        // points: with P = 1500, keyframe 2 starts at points[1500].
        const int16_t file_points = static_cast<int16_t>(c.vectors[2] | c.vectors[3] << 8);
        // Loaded keyframes start at 1; index 0 is the working shape that morph_step writes and
        // project_balls reads.
        for (int k = 1; k <= s.keyframes; ++k)
            for (int p = 0; p < s.points; ++p) {
                const int at = c.one_shape_twice ? p : (k - 1) * file_points + p;
                ASSERT_EQ(shape_point(s, k, p).x, points[at].x) << c.what << " keyframe " << k << " point " << p;
                ASSERT_EQ(shape_point(s, k, p).y, points[at].y) << c.what;
            }
    }
}

TEST(VectorBalls, MissingShapesKeepTheFade) {
    TempDir dir;
    auto entries = first_scenes_entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const auto& e) { return e.name == "VECTORS.DAT"; }),
                  entries.end());
    prepare(dir, entries, 1);
    pc().vga[320 * 100 + 160] = 5;  // what the space poem left stays on the display
    vector_balls();
    // In mode 1 the ball frames wait for no retrace, so this count only shows that the fade ran in
    // full; the pixel kept below shows that no ball frame replaced the picture.
    EXPECT_EQ(pc().clock.retraces, 256);
    EXPECT_EQ(pc().vga[320 * 100 + 160], 5);
    const Palette ball = testing::test_palette(2);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(pc().dac.entries[i], ball[i]);
}

// Fills keyframe 0 directly, so projection can be tested without a file or a morph. The storage
// must be reserved before shape_point can refer into it.
VectorBalls scene_with(const std::vector<Vec3>& points) {
    VectorBalls s;
    reserve_vector_shapes(s, 2, static_cast<int>(points.size()));
    for (size_t p = 0; p < points.size(); ++p) {
        shape_point(s, 0, static_cast<int>(p)) = {points[p].x, points[p].y, points[p].z};
    }
    return s;
}

TEST(VectorBalls, ProjectionWrapsAndSkipsWhatHasNoQuotient) {
    TempDir dir;
    prepare(dir, first_scenes_entries(), 0);
    struct Case {
        const char* what;
        Vec3 point;
        int16_t distance;
        bool drawn;
        int16_t x, y, depth;
    };
    // Depth is z - distance, and the centre is 160 + x * 256 / depth, 100 + y * 256 / depth, with
    // the product wrapped to 16 bits. For y = -129, -33024 wraps to 32512, and 32512 / -256 = -127
    // gives -27. The last two cases have no 16-bit quotient: one divides by 0, the other would
    // give 32768.
    const Case cases[] = {
        {"origin", {0, 0, 0}, 256, true, 160, 100, -256},
        {"x 100 at distance 256: 25600 / -256", {100, 0, 0}, 256, true, 60, 100, -256},
        {"x 128: 128*256 wraps to -32768", {128, 0, 0}, 256, true, 288, 100, -256},
        {"y -129 wraps to 32512", {0, -129, 0}, 256, true, 160, -27, -256},
        {"quotient truncates toward zero", {3, -3, 0}, 200, true, 157, 103, -200},
        {"depth 0", {5, 5, 1}, 1, false, 0, 0, 0},
        {"-32768 / -1", {-128, 0, 0}, 1, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        VectorBalls s = scene_with({c.point});
        s.distance = c.distance;
        project_balls(s);
        const ProjectedBall& b = s.projected[0];
        EXPECT_EQ(b.drawn, c.drawn) << c.what;
        EXPECT_EQ(b.depth, c.depth) << c.what;
        if (c.drawn) {
            EXPECT_EQ(b.x, c.x) << c.what;
            EXPECT_EQ(b.y, c.y) << c.what;
        }
    }
}

// Depths come out ascending, and the order of equal ones is part of the expected picture. Swapping
// whenever a later depth is less than or equal turns 1, 2, 3 into 2, 1, 3, then 3, 1, 2, then 3,
// 2, 1. A stable sort would fail here. The id travels in x, so that equal depths can be told
// apart.
TEST(VectorBalls, ExchangeSortAlwaysSwapsEqualDepths) {
    auto ball = [](int16_t id, int16_t depth) { return ProjectedBall{id, 0, depth, true}; };
    struct Case {
        const char* what;
        std::vector<ProjectedBall> in;
        std::vector<int16_t> order;  // ids after sorting
    };
    const Case cases[] = {
        {"three equal depths come out reversed", {ball(1, -5), ball(2, -5), ball(3, -5)}, {3, 2, 1}},
        {"two equal depths swap", {ball(1, -9), ball(2, -9)}, {2, 1}},
        {"mixed", {ball(1, -3), ball(2, -5), ball(3, -3), ball(4, -7)}, {4, 2, 3, 1}},
        {"already sorted, distinct", {ball(1, -9), ball(2, -5), ball(3, -1)}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto balls = c.in;
        sort_by_depth(balls);
        std::vector<int16_t> ids;
        for (const auto& b : balls) ids.push_back(b.x);
        EXPECT_EQ(ids, c.order) << c.what;
    }
}

TEST(VectorBalls, OriginBallCornerAndLastFrameLeftOnTheDisplay) {
    // One ball at the origin in both keyframes: every frame draws its sprite with the top-left
    // corner at (150, 92); the last frame (distance 1) stays on the display.
    SceneRun r = run_scene(vectors_entry(2, 1, {{0, 0, 0}, {0, 0, 0}}), 0);
    EXPECT_EQ(r.retraces, 0);
    const auto sprite = testing::ball_image();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t expected = 0;
            if (x >= 150 && x < 170 && y >= 92 && y < 111) expected = sprite[4 + 20 * (y - 92) + (x - 150)];
            ASSERT_EQ(pc().vga[320 * y + x], expected) << x << "," << y;
        }
}

TEST(VectorBalls, FirstFrameAnglesAndMorph) {
    VectorBalls s;
    reserve_vector_shapes(s, 2, 1);
    shape_point(s, 1, 0) = {0, 0, 0};
    shape_point(s, 2, 0) = {1, 3, -128};
    // The difference between keyframes 2 and 1 is filled in by hand, since the loader is not
    // called; morph_step needs it to be consistent with both shapes.
    delta_point(s, 1, 0) = {1, 3, -128};
    ASSERT_TRUE(advance_angles(s));
    EXPECT_EQ(s.a1, 1);
    EXPECT_EQ(s.a2, 1);
    EXPECT_EQ(s.a3, 359);
    // g = 64: half way, rounded halves to even: 0.5 -> 0, 1.5 -> 2, -64.
    s.g = 64;
    // The weight is g / 128, so 64 adds half the difference to keyframe 1. The result goes to
    // keyframe 0, and g moves on only after it has been used.
    morph_step(s);
    EXPECT_EQ(shape_point(s, 0, 0).x, 0);
    EXPECT_EQ(shape_point(s, 0, 0).y, 2);
    EXPECT_EQ(shape_point(s, 0, 0).z, -64);
    EXPECT_EQ(s.g, 65);
}

// The samples sit on the scene's turning points: 257 is ball frame 1, 384 is frame 128 where the
// morph completes, 616 is frame 360 just before the ending, and 871 is the last frame, 615.
TEST(VectorBalls, GoldenFrames) {
    // Retraces in VsyncMode 3: 1-256 the fade, then frame n at 256 + n; the ending from 617.
    const std::map<int64_t, std::string> golden = {
        {128, "2175db9874d4c949d156fb55c319dea12a832894ffeb7c5b4dc6c4ab60895247"},
        {257, "1dbd71233b8580b134c14aed405a6992ce55bf8150f631d9772195656b90f61c"},
        {320, "2ce52300755828e8c7da892df9fb33eb303739a6c3c6ccd9de0a42a51357c2c9"},
        {384, "819356ea3eaf98d651ad44029f28977d02bc240ecfe4dd3c12e983dd50b940dc"},
        {500, "facf6615a2b2b5ad1675d5544f175427a5cab3c1734f1365438b1c9c3573647d"},
        {616, "492292ed6bbb3cfeb67cf559c5259bf649a73b046dc54e744b3e09b9a80ea50f"},
        {700, "46ed95be19f9cd4d7603346fc0f954bfe1f62b4c7185639ccc1968784fd8cadf"},
        {871, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},
    };
    TempDir dir;
    prepare(dir, first_scenes_entries(), 3);
    // The space poem's last picture: the dim ball at (151, 92).
    const auto sprite = testing::ball_image();
    // Copies 19 columns and 17 rows of the 20 by 19 sprite. The fade leaves the display's pixels
    // alone, so this picture affects the frame at retrace 128.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 19; ++x) pc().vga[320 * (92 + y) + 151 + x] = sprite[4 + 20 * y + x];
    testing::expect_golden_frames(golden, vector_balls);
}

}  // namespace
}  // namespace hollomer
