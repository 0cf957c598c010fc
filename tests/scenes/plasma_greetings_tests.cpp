// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "runtime/random.h"
#include "music/music.h"
#include "platform/machine.h"
#include "scenes/plasma_greetings.h"
#include "scenes/scenes.h"
#include "support/scene_assets.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using namespace testing;

// Builds a GREETZ.DAT: a 16-bit count, low byte first, then the lines as 28-byte records with
// nothing between them. The count is written as given and not checked against the number of lines,
// so a test can claim more than it supplies; -3 becomes the bytes FD FF.
std::vector<uint8_t> greetz(int16_t count, const std::vector<std::string>& lines) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(count), static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8)};
    for (auto line : lines) {
        // Resizes a copy of the line: short text is padded with spaces and longer text would be
        // cut, so the records keep one length.
        line.resize(28, ' ');
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Puts the greetings between the scene's own assets and a block of 'X' bytes. The order matters: a
// loader that runs past the end of GREETZ.DAT picks up an 'X', which no greeting in these tests
// contains.
void open_greetings_archive(const TempDir& dir, VsyncMode mode, std::vector<TestEntry> greetings) {
    std::vector<TestEntry> entries = {{"DEMOFONT.BMF", rom_bmf_font()}, {"PLASMA.PAL", test_palette_bytes(3)}};
    entries.insert(entries.end(), greetings.begin(), greetings.end());
    entries.push_back({"AFTER.DAT", std::vector<uint8_t>(100, 'X')});
    open_test_archive(dir, entries);
    prepare_scene_run(mode);
}

const std::vector<TestEntry> one_line = {{"GREETZ.DAT", greetz(1, {"hello there"})}};

TEST(PlasmaGreetings, CountsTicksWaitsAndDrawsPerVsyncMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_greetings_archive(dir, static_cast<VsyncMode>(mode), one_line);
        plasma_greetings();
        SCOPED_TRACE(mode);
        // The cloud, fade-in, 100 scroll steps of 3, hold, 64 fade-out steps of 3.
        EXPECT_EQ(music_tick_count(), 151893u + 256u + 3u * 100u + 256u + 3u * 64u);
        // Modes 1 to 3 wait alike: once per fade-in and hold step, twice per scroll and fade-out
        // step, 840 in all.
        EXPECT_EQ(pc().clock.retraces, mode == 0 ? 0 : 256 + 2 * 100 + 256 + 2 * 64);
        // The same number as for the cloud alone, so nothing after it may draw a random number.
        EXPECT_EQ(random_draw_count(), 49451u);
        EXPECT_TRUE(std::all_of(pc().dac.entries.begin(), pc().dac.entries.end(), [](uint8_t c) { return c == 0; }));
    }
}

// Both the count and the data limit what is loaded: a count of zero or below gives no lines, and a
// partial record at the end is dropped.
TEST(PlasmaGreetings, ReadsOnlyTheLinesThereAre) {
    struct Case {
        const char* what;
        std::vector<TestEntry> entries;
        size_t lines;
    };
    const Case cases[] = {
        {"missing", {}, 0},
        {"count 0", {{"GREETZ.DAT", greetz(0, {"unused"})}}, 0},
        {"count -3", {{"GREETZ.DAT", greetz(-3, {"unused"})}}, 0},
        {"count 3 of 3", {{"GREETZ.DAT", greetz(3, {"one", "two", "three"})}}, 3},
        {"count 9, two whole lines and a part", {{"GREETZ.DAT", [] {
             auto e = greetz(9, {"one", "two"});
             // Two records take 56 bytes and these 10 make 66, so a third record of 28 is
             // incomplete although the count claims 9.
             e.insert(e.end(), 10, 'p');
             return e;
         }()}}, 2},
        {"no count at all", {{"GREETZ.DAT", {}}}, 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        open_greetings_archive(dir, VsyncMode::never, c.entries);
        PlasmaGreetings scene;
        greetings_load(scene);
        ASSERT_EQ(scene.greetings.size(), c.lines) << c.what;
        for (const auto& line : scene.greetings) {
            EXPECT_EQ(line.size(), 28u) << c.what;
            EXPECT_EQ(line.find('X'), std::string::npos) << c.what << ": read into the next entry";
        }
        if (c.lines >= 2) { EXPECT_EQ(scene.greetings[1].substr(0, 4), "two ") << c.what; }
    }
}

// The scroll length depends on the number of lines: m runs from 199 down to 110 - 10 x lines,
// which is 90 steps with none and 100 with one.
TEST(PlasmaGreetings, SceneWithoutGreetingsStillFadesScrollsAndHolds) {
    TempDir dir;
    open_greetings_archive(dir, VsyncMode::fades_only, {});
    plasma_greetings();
    EXPECT_EQ(music_tick_count(), 151893u + 256u + 3u * 90u + 256u + 3u * 64u);
    EXPECT_EQ(pc().clock.retraces, 256 + 2 * 90 + 256 + 2 * 64);
}

TEST(PlasmaGreetings, LinesDrawOnlyInsideTheWindow) {
    TempDir dir;
    open_greetings_archive(dir, VsyncMode::never, {{"GREETZ.DAT", greetz(1, {"HHHHHHHHHHHHHHHHHHHHHHHHHHHH"})}});
    PlasmaGreetings scene;
    greetings_setup(scene);
    greetings_load(scene);
    // Composes at scroll position m and lists, as (x, y), the pixels that differ from the plasma;
    // both images carry 4 bytes ahead of their pixels. Each call has to start again from the
    // plasma, or text left by an earlier m would break the row check below. Cloud values end at
    // 193 and text starts at 208, so text in the window cannot hide by matching its background.
    auto changed = [&](int m) {
        greetings_compose(scene, m);
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < 64000; ++i)
            if (scene.screen_image[4 + i] != scene.plasma_image[4 + i]) out.push_back({i % 320, i / 320});
        return out;
    };
    // With one line y = m. At 20 and 169 nothing is drawn; at 21 and 168 the line is drawn but
    // clipped away entirely.
    for (int m : {20, 21, 168, 169}) EXPECT_TRUE(changed(m).empty()) << m;
    // These positions cover both clipped edges: at 28 only rows 32 to 35 of the 8 can show, at 160
    // the line just fits, and at 161 its last row is lost.
    for (int m : {28, 100, 160, 161}) {
        auto pixels = changed(m);
        SCOPED_TRACE(m);
        EXPECT_FALSE(pixels.empty());
        for (auto [x, y] : pixels) {
            ASSERT_TRUE(x >= 76 && x <= 242 && y >= 32 && y <= 167 && y >= m && y < m + 8) << x << "," << y;
            ASSERT_GE(scene.screen_image[4 + 320 * y + x], 208);
        }
    }
    // The line is wider than the window: it reaches the last column there.
    auto pixels = changed(100);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](auto p) { return p.first == 242; }));
}

TEST(PlasmaGreetings, BorderPixelForPixel) {
    std::vector<uint8_t> pixels(64000, 0);
    draw_plasma_border(pixels.data());
    // Counted from the drawing order with later pixels overwriting earlier ones.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 223), 736);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 213), 1470);
    auto at = [&](int x, int y) { return pixels[320 * y + x]; };
    // A line of 223 is flanked by 213 on both sides. The top-left and bottom-right corners are cut
    // off: (30, 30) and (289, 169) stay 0 while (45, 45) and (274, 154) lie on the line. The other
    // two corners are square.
    const std::tuple<int, int, int> points[] = {
        {100, 30, 223}, {100, 29, 213}, {100, 31, 213}, {30, 100, 223}, {29, 100, 213}, {31, 100, 213},
        {289, 100, 223}, {288, 100, 213}, {290, 100, 213}, {100, 169, 223}, {100, 168, 213}, {100, 170, 213},
        {45, 45, 223}, {274, 154, 223}, {289, 30, 223}, {30, 169, 223}, {290, 29, 0}, {29, 170, 0},
        {30, 30, 0}, {289, 169, 0}, {32, 32, 0},
    };
    for (auto [x, y, c] : points) EXPECT_EQ(at(x, y), c) << x << "," << y;
}

TEST(PlasmaGreetings, PaletteDimmingAndRotation) {
    TempDir dir;
    open_greetings_archive(dir, VsyncMode::never, one_line);
    PlasmaGreetings scene;
    greetings_setup(scene);
    const Palette loaded = to_palette(test_palette_bytes(3));
    // Byte 576 is 3 x 192, so entries 0 to 191 are dimmed to a quarter and the rest keep their
    // loaded values.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(scene.plasma_palette[i], i < 576 ? loaded[i] / 4 : loaded[i]) << i;
    Palette p = loaded;
    rotate_plasma_palette(p);
    for (int e = 0; e < 256; ++e) {
        // Entries 1 to 192 form the ring: each takes the colour of the next, and 192 takes that of
        // 1. Entry 0 and entries from 193 up stay put.
        const int from = e == 0 || e > 192 ? e : e == 192 ? 1 : e + 1;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(p[3 * e + c], loaded[3 * from + c]) << e;
    }
}

TEST(PlasmaGreetings, GoldenFrames) {
    TempDir dir;
    open_greetings_archive(dir, VsyncMode::always, {{"GREETZ.DAT", greetz(3, {"first line", "second line", "third"})}});
    // Three lines scroll from m = 199 down to 80, 120 steps of two waits. After the 256 waits of
    // the fade-in they fill retraces 257 to 496, so 495 is the first wait of the last step.
    RetraceHashes hashes{{128, 300, 400, 495, 600, 751, 870}, {}};
    hash_at_retraces(hashes);
    plasma_greetings();
    const std::map<int64_t, std::string> expect = {
        {128, "e8620b913a889c6a0f993506df6721d457a3ecb653f1dff730635b86f6e1a165"},   // fade-in
        {300, "8f83720ff54a4f070d1ed2b4e14347fc2179d8ec947178eed2982a1d8abe5287"},   // scroll
        {400, "13f53189995ece852637597f720d724b169c44924b73df06188ef0f9e1871efd"},
        {495, "eafff32039c2422ba004bb01ea4c855c8bc02caa5ba8ec6730b0552b89016be6"},   // last step
        {600, "86daf9f72e93fcae168f373242266fc0ff5d1deeb7dfae320f3937467fe47980"},   // hold
        {751, "e457944f17052beedb6e295bfe0796d799f61c2a900bf69552e75113d6554777"},   // fade-out
        {870, "ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5"},   // black
    };
    EXPECT_EQ(hashes.taken, expect);
}

}  // namespace
}  // namespace hollomer
