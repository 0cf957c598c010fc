// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's feedback over the window's picture, on either drawing path: there after it is
// given, gone when it goes, laid once however often the picture under it changes, and never
// in the display that screenshots and frame logs take.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/key_capture.h"
#include "host/display/display_picture.h"
#include "host/window/offscreen_window.h"
#include "host/window/sdl_window.h"
#include "platform/display_frame.h"
#include "platform/machine.h"
#include "support/run_helpers.h"
#include "support/sample_feedback.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::OffscreenWindow;

std::vector<uint32_t> shown(SdlWindow& w) {
    int width = 0, height = 0;
    return sdl_window_read_pixels(w, width, height);
}

// The display as the window shows it with no feedback: mode 13h, nearest-neighbour.
std::vector<uint32_t> plain_picture(SdlWindow& w, const Machine& m) {
    int width = 0, height = 0;
    sdl_window_read_pixels(w, width, height);
    const PictureRect picture = sdl_window_picture(w);
    uint32_t colours[256];
    dac_to_argb32(m.dac, colours);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000u);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            pixels[static_cast<size_t>(y + picture.y) * width + x + picture.x] =
                colours[m.vga[320 * ((2 * y + 1) * 200 / (2 * picture.height)) + (2 * x + 1) * 320 / (2 * picture.width)]];
    return pixels;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

TEST_F(OffscreenWindow, FeedbackIsDrawnOverThePictureAndNeverIntoTheDisplay) {
    testing::TempDir dir;
    Machine& m = pc();
    m.mode = DisplayMode::mode13h;
    uint32_t seed = 5;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto& p : m.vga) p = static_cast<uint8_t>(next());
    for (auto& d : m.dac.entries) d = static_cast<uint8_t>(next() & 0x3F);
    const Feedback feedback = testing::sample_feedback("volume 70");
    for (WindowRenderer renderer : {WindowRenderer::gpu, WindowRenderer::software}) {
        SCOPED_TRACE(renderer == WindowRenderer::software ? "own drawing" : "renderer");
        SdlWindow w;
        std::string why_not;
        ASSERT_TRUE(sdl_window_open(w, {3, false, renderer}, why_not)) << why_not;
        ASSERT_EQ(sdl_window_draws_itself(w), renderer == WindowRenderer::software);
        sdl_window_present(w, m, 0);
        ASSERT_EQ(differing(shown(w), plain_picture(w, m)), 0u);
        std::vector<uint8_t> display_before;
        display_state_bytes(m, display_before);
        const RenderedPicture screenshot_before = render_display(m);

        // Given: over the picture, the picture itself everywhere else.
        sdl_window_set_feedback(w, feedback);
        sdl_window_present(w, m, 0);
        const std::vector<uint32_t> with = shown(w);
        const size_t covered = differing(with, plain_picture(w, m));
        EXPECT_GT(covered, 960u * 720 / 40);
        EXPECT_LT(covered, 960u * 720 / 4);
        const PictureRect picture = sdl_window_picture(w);
        const size_t middle = static_cast<size_t>(picture.y + picture.height / 2) * 960 + picture.x + picture.width / 2;
        EXPECT_EQ(with[middle], plain_picture(w, m)[middle]);

        // The picture changing under it (and nothing else): the feedback laid over the new
        // picture once, as a picture drawn whole with it shows it.
        for (int step = 0; step < 4; ++step) {
            for (int x = 0; x < 320; ++x) m.vga[320 * (step * 60 + 5) + x] ^= 0x5A;
            for (int x = 0; x < 320; ++x) m.vga[320 * 190 + x] ^= 0x33;   // under where we are
            sdl_window_present(w, m, 0);
        }
        const std::vector<uint32_t> changed = shown(w);
        sdl_window_present(w, m, 0, true);
        EXPECT_EQ(differing(changed, shown(w)), 0u);

        // The display, so the frame log and a screenshot, have none of it.
        std::vector<uint8_t> display_after;
        for (int step = 3; step >= 0; --step) {
            for (int x = 0; x < 320; ++x) m.vga[320 * (step * 60 + 5) + x] ^= 0x5A;
            for (int x = 0; x < 320; ++x) m.vga[320 * 190 + x] ^= 0x33;
        }
        display_state_bytes(m, display_after);
        EXPECT_EQ(display_after, display_before);
        EXPECT_EQ(render_display(m).rgb, screenshot_before.rgb);

        // Gone: the picture as it was.
        sdl_window_set_feedback(w, Feedback{});
        sdl_window_present(w, m, 0);
        EXPECT_EQ(differing(shown(w), plain_picture(w, m)), 0u);
        sdl_window_close(w);
    }
}

// The window changing size under the feedback (a fullscreen that nobody grants, on the
// program's own path): the pixels kept under the feedback belong to the old surface and are
// never put back into the new one, and nothing outside the new surface is sent.
TEST_F(OffscreenWindow, FeedbackSurvivesTheWindowChangingSize) {
    Machine& m = pc();
    testing::paint_stripes(m, 13, 7);
    const Feedback feedback = testing::sample_feedback("recorded hollomer-0001.mp4");
    SdlWindow w;
    std::string why_not;
    ASSERT_TRUE(sdl_window_open(w, {1, false, WindowRenderer::software}, why_not)) << why_not;
    ASSERT_TRUE(sdl_window_draws_itself(w));
    sdl_window_set_feedback(w, feedback);
    sdl_window_present(w, m, 0);
    const auto sent_inside = [&w] {
        SDL_Surface* surface = SDL_GetWindowSurface(w.window);
        if (!surface) return false;
        for (const SDL_Rect& r : w.own.rects)
            if (r.x < 0 || r.y < 0 || r.w < 0 || r.h < 0 || r.x + r.w > surface->w || r.y + r.h > surface->h) return false;
        return true;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        sdl_window_set_fullscreen(w, true);
        sdl_window_present(w, m, 0);
        EXPECT_TRUE(sent_inside());
        sdl_window_settle(w, m, 0, 320, 240, w.fullscreen_asked_ticks + 1000);
        ASSERT_FALSE(w.fullscreen);
        EXPECT_TRUE(sent_inside());
        const std::vector<uint32_t> after = shown(w);
        ASSERT_EQ(after.size(), 320u * 240);
        sdl_window_present(w, m, 0, true);
        EXPECT_EQ(differing(after, shown(w)), 0u) << "the picture after the change is the one drawn whole";
    }
    sdl_window_close(w);
}

}  // namespace
}  // namespace hollomer
