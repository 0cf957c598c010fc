// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "resources/palette.h"
#include "resources/sprite.h"
#include "scenes/scenes.h"
#include "scenes/space_poem.h"
#include "support/first_scenes_assets.h"
#include "support/golden_frames.h"

namespace hollomer {
namespace {

using testing::first_scenes_entries;
using testing::prepare_first_scenes_run;
using testing::TempDir;

// The scene comes after the intro, which leaves music during loading switched on.
void prepare(const TempDir& dir, const std::vector<testing::TestEntry>& entries, int vsync_mode) {
    prepare_first_scenes_run(dir, entries, vsync_mode);
    run_state().music_during_loading = true;
}

// Draws the stars' positions need: three a star, again while all three lie within -100..100.
uint64_t star_draws_from_here() {
    const uint32_t state = run_state().random_state;
    uint64_t draws = 0;
    for (int s = 0; s < 300; ++s) {
        bool near = true;
        while (near) {
            near = true;
            for (int c = 0; c < 3; ++c) {
                int v = static_cast<int>(std::floor(500.0 * next_random())) - 250;
                near = near && v >= -100 && v <= 100;
                ++draws;
            }
        }
    }
    run_state().random_state = state;
    return draws;
}

TEST(SpacePoem, FramesMusicPollsRetracesAndDraws) {
    // 1800 passes of the star loop (1799 of them drawn, two polls and two waits each but the
    // last), then 129 morph frames. Set-up polls: 3, 2 for the ball's one streamed chunk, one
    // per star.
    const std::map<int, int64_t> retraces = {{0, 0}, {1, 0}, {2, 3728}, {3, 3728}};
    for (const auto& [mode, expected_retraces] : retraces) {
        TempDir dir;
        prepare(dir, first_scenes_entries(), mode);
        const uint64_t expected_draws = star_draws_from_here();
        const uint64_t draws_before = random_draw_count();
        space_poem();
        EXPECT_EQ(pc().clock.retraces, expected_retraces) << "VsyncMode " << mode;
        EXPECT_EQ(music_tick_count(), 3u + 2 + 300 + 3599 + 129) << "VsyncMode " << mode;
        EXPECT_EQ(random_draw_count() - draws_before, expected_draws) << "VsyncMode " << mode;
        EXPECT_GT(expected_draws, 900u);
    }
}

// What the display holds at the end: the ball's pixels in the window at (151, 92), every other
// pixel 0, and the DAC dim grey from entry 2 on.
std::vector<uint8_t> expected_end_display(const std::vector<uint8_t>& ball, int keep_points) {
    std::vector<uint8_t> screen(64000, 0);
    int kept = 0, last = -1;
    for (int x = 151; x < 170; ++x)
        for (int y = 92; y < 109; ++y) {
            uint8_t v = ball[4 + 20 * (y - 92) + (x - 151)];
            if (v == 0 || kept == keep_points) continue;
            screen[320 * y + x] = v;
            last = 320 * y + x;
            ++kept;
        }
    if (kept < 300 && last >= 0) screen[last] = 0;  // the spare points land there last, black
    return screen;
}

TEST(SpacePoem, EndsOnTheDimBallWithItsSparePointsAndBounds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> ball;
    };
    auto sprite = [](int pixels) {
        std::vector<uint8_t> b(384, 0);
        set_image_header(b, 160, 19);
        for (int i = 0, n = 0; i < 380 && n < pixels; ++i)
            if (i % 20 < 19 && i / 20 < 17) b[4 + i] = static_cast<uint8_t>(2 + n++ % 9);
        return b;
    };
    const Case cases[] = {
        {"the test ball, fewer than 300 pixels", testing::ball_image()},
        {"a ball of 10 pixels", sprite(10)},
        {"a full window of 323 pixels: the first 300 are kept", sprite(323)},
        {"no pixel at all", sprite(0)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto entries = first_scenes_entries();
        testing::set_entry(entries, "BALL.GFX", testing::streamed(c.ball));
        prepare(dir, entries, 0);
        space_poem();
        const auto expected = expected_end_display(c.ball, 300);
        for (int i = 0; i < 64000; ++i)
            ASSERT_EQ(pc().vga[i], expected[i]) << c.what << ": pixel " << i % 320 << "," << i / 320;
        for (int i = 0; i < 768; ++i) ASSERT_EQ(pc().dac.entries[i], i < 6 ? 0 : 10) << c.what;
    }
}

TEST(SpacePoem, StarColourFollowsDepth) {
    struct Case {
        int16_t z;
        int colour;  // 0: not drawn
    };
    // Depth 2-5 gives 128, black in every palette of the scene; 6-11 the brightest grey, 127;
    // from 324 on grey level 10 (74); depth 1 and less is skipped.
    const Case cases[] = {{1, 0}, {2, 128}, {5, 128}, {6, 127}, {11, 127}, {12, 126},
                          {100, 112}, {323, 75}, {324, 74}, {3000, 74}};
    TempDir dir;
    prepare(dir, first_scenes_entries(), 0);
    for (const Case& c : cases) {
        SpacePoem scene;
        scene.angle = 0;
        scene.frame = 5;
        for (auto& star : scene.star_table) star = {0, 0, c.z};
        draw_star_field(scene);
        EXPECT_EQ(scene.screen_image[4 + 320 * 100 + 160], c.colour) << "depth " << c.z;
    }
}

TEST(SpacePoem, ProjectionRoundsHalvesToEvenAndRecordsTheLastFrame) {
    TempDir dir;
    prepare(dir, first_scenes_entries(), 0);
    SpacePoem scene;
    scene.angle = 0;
    scene.frame = star_frames_end - 1;
    scene.depth_shift = -80;
    // z3 = 180: x 162.5 -> 162, 163.5 -> 164; y 99.5 -> 100, 100.5 -> 100.
    scene.star_table[0] = {5, -1, 100};
    scene.star_table[1] = {7, 1, 100};
    scene.star_table[2] = {-500, 0, -81};  // z3 = 1: skipped, its morph start stays 0
    for (int i = 3; i < star_count; ++i) scene.star_table[i] = {0, 0, -200};
    draw_star_field(scene);
    EXPECT_EQ(scene.morph_starts[0].x, 162);
    EXPECT_EQ(scene.morph_starts[0].y, 100);
    EXPECT_EQ(scene.morph_starts[1].x, 164);
    EXPECT_EQ(scene.morph_starts[1].y, 100);
    EXPECT_EQ(scene.morph_starts[2].x, 0);
    EXPECT_EQ(scene.screen_image[4 + 320 * 100 + 162], 64 + 64 - 30);
    EXPECT_EQ(scene.screen_image[4 + 320 * 100 + 164], 64 + 64 - 30);
}

// Whether display rows 192-199, through the DAC, show the line as drawn under palette.
bool strip_looks_like(const std::vector<uint8_t>& line, const Palette& palette) {
    for (int i = 0; i < 2560; ++i)
        for (int c = 0; c < 3; ++c)
            if (pc().dac.entries[3 * pc().vga[320 * 192 + i] + c] != palette[3 * line[i] + c]) return false;
    return true;
}

// The poem as the viewer sees it (VsyncMode 2, two retraces a star pass T, the palette step
// before both): each line under "SPACE.PAL" once its fade is done, the change of strips at
// T = 831 unseen, and the strip black once line 3 has faded out.
TEST(SpacePoem, PoemLinesShowAsDrawnAndTheStripChangesUnseen) {
    TempDir dir;
    prepare(dir, first_scenes_entries(), 2);
    Palette space{};
    load_palette("SPACE.PAL", space);
    const char* texts[3] = {"somewhere between space and time", "there lies a dimension with no limits",
                            "where imagination becomes reality"};
    const int16_t xs[3] = {43, 40, 49};
    std::vector<std::vector<uint8_t>> lines;
    for (int i = 0; i < 3; ++i) {
        lines.emplace_back(2560, 0);
        int16_t x = xs[i];
        draw_text(texts[i], x, 0, TextClip{}, 0, 0, 1, run_state().font, lines.back());
    }
    ASSERT_NE(lines[0], lines[1]);
    ASSERT_NE(lines[1], lines[2]);
    Palette black{};
    struct Check {
        int pass;      // T
        int wait;      // 1 or 2: which of the pass's two waits
        int line;      // 0-2, or -1 for black
        const char* what;
    };
    const Check checks[] = {
        {255, 1, -1, "stars faded in, text still black"},
        {511, 1, 0, "line 1 in"},
        {830, 2, 1, "line 2 in, strip A"},
        {831, 1, 1, "line 2 in, strip B"},
        {1151, 1, 2, "line 3 in"},
        {1471, 1, -1, "line 3 faded out"},
    };
    std::map<int64_t, bool> seen;
    pc().hooks.on_retrace = [&] {
        for (const Check& c : checks)
            if (pc().clock.retraces == 2 * c.pass + c.wait)
                seen[pc().clock.retraces] = c.line < 0 ? strip_looks_like(std::vector<uint8_t>(2560, 0), black)
                                                       : strip_looks_like(lines[static_cast<size_t>(c.line)], space);
    };
    space_poem();
    for (const Check& c : checks) EXPECT_TRUE(seen[2 * c.pass + c.wait]) << c.what;
}

TEST(SpacePoem, GoldenFrames) {
    // Retraces in VsyncMode 2 (two per star frame): the first frame at 2, the poem strip from
    // T = 256 on, strip B from T = 831, the field shrinking after T = 1100, the morph from
    // retrace 3600.
    const std::map<int64_t, std::string> golden = {
        {2, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},
        {400, "eb65f3a0c3e0a03dd637c72c6831c99e500965151bab0f4ff496f3dbbfbafc78"},
        {1200, "032997e7cf37f42ac5671c9780bd496baa6cbbcd69245ace46ae8b222411973b"},
        {1800, "2af9e8387d0bf04b7edbb2f73ee3432937c35b6247224c21387c087cbd9bb12b"},
        {2400, "6d1312a8c7086c5bbd0523f2584bc301d28e49a084ed84856a74cf2cf8940ee7"},
        {3000, "cb50200c8cbcc8f015173008706652c8ebb0920aebf1d3dd32519380b5843cb7"},
        {3598, "4d5bedc31e5c9d75e9bed0af7ad8d8a95e19e54ddf9dc79d74c9a6e07122cc50"},
        {3660, "153a1e90835ca71c6dc521978c2ddaef69604435c59173b7d177a909fa263eeb"},
        {3728, "4038c1811ef48ced76be5471d7c008c4457daa674163a4d35b23dd41e46df72d"},
    };
    TempDir dir;
    prepare(dir, first_scenes_entries(), 2);
    testing::expect_golden_frames(golden, space_poem);
}

}  // namespace
}  // namespace hollomer
