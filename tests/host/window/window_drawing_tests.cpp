// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/window/offscreen_window.h"
#include "host/window/sdl_window.h"
#include "host/window/window_frame.h"
#include "host/window/window_layout.h"
#include "platform/machine.h"

namespace hollomer {
namespace {

using testing::argb;
using testing::OffscreenWindow;

// Fills a machine's video or text memory and palette, draws it into an SDL window, reads the
// window's pixels back and compares them with colours worked out here from the same memory. The
// order is to open with a step and a renderer, draw or present, read back, then close. Four tests
// hold the software and the GPU path to the same expectations; the one about sending only changes
// runs on the software path alone. The last test opens no window and checks how renderer names are
// told apart.
TEST_F(OffscreenWindow, Mode13hIsStretchedTo4To3NearestNeighbour) {
    Machine& m = pc();
    m.mode = DisplayMode::mode13h;
    m.vga.fill(0);
    m.dac.entries.fill(0);
    auto set_dac = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
        m.dac.entries[3 * i] = r;
        m.dac.entries[3 * i + 1] = g;
        m.dac.entries[3 * i + 2] = b;
    };
    set_dac(1, 63, 0, 0);
    set_dac(2, 0, 63, 0);
    // Of a possible 63, the levels 21, 42 and 63 come out as 85, 170 and 255, which is the fourth
    // entry of the expected colours. The extra high bits in the first and third value must make no
    // difference.
    set_dac(3, 0x40 | 21, 42, 0xFF);  // stored as written, shown with the low 6 bits
    m.vga[0] = 1;
    // The very last pixel of the display, at offset 63999, so a picture cut short by a row or a
    // column is noticed.
    m.vga[320 * 199 + 319] = 2;
    for (int x = 100; x < 110; ++x) m.vga[320 * 57 + x] = 3;
    for (int y = 0; y < 200; ++y) m.vga[320 * y + 200] = 2;
    const uint32_t colours[4] = {argb(0, 0, 0), argb(255, 0, 0), argb(0, 255, 0), argb(85, 170, 255)};

    // Step 5 gives 1600 by 1200, where both directions divide evenly. Step 4 gives 1280 by 960,
    // where a display row is 4.8 window rows high, so rows take turns at 5 and 4. The first
    // element spells out std::pair because the list takes its type from it.
    for (auto [scale, renderer] : {std::pair{5, WindowRenderer::software}, {4, WindowRenderer::software},
                                   {5, WindowRenderer::gpu}, {4, WindowRenderer::gpu}}) {
        SdlWindow w;
        std::string why_not;
        ASSERT_TRUE(sdl_window_open(w, {scale, false, renderer}, why_not)) << why_not;
        // Without this check a window that quietly took the other path would still pass, and one
        // path would go untested.
        EXPECT_EQ(sdl_window_draws_itself(w), renderer == WindowRenderer::software);
        sdl_window_draw(w, m, 0);
        int width = 0, height = 0;
        auto pixels = sdl_window_read_pixels(w, width, height);
        sdl_window_close(w);
        ASSERT_EQ(width, 320 * scale);
        ASSERT_EQ(height, 240 * scale);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
        // Every window pixel shows the display pixel whose area holds its centre; at step 5
        // that is exactly 5 columns by 6 rows per pixel.
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y)
            for (int x = 0; x < width && wrong < 5; ++x) {
                // Doubling both sides keeps the half-pixel centre in whole numbers. At step 4,
                // window row 4 gives 9 * 200 / 1920 = 0 and row 5 gives 11 * 200 / 1920 = 1, so
                // display row 0 covers window rows 0 to 4.
                const int sx = (2 * x + 1) * 320 / (2 * width);
                const int sy = (2 * y + 1) * 200 / (2 * height);
                const uint32_t expected = colours[m.vga[320 * sy + sx]];
                if (pixels[static_cast<size_t>(y) * width + x] != expected) {
                    ADD_FAILURE() << "step " << scale << ": window pixel (" << x << ", " << y
                                  << ") shows " << std::hex << pixels[static_cast<size_t>(y) * width + x]
                                  << ", display pixel (" << std::dec << sx << ", " << sy << ")";
                    ++wrong;
                }
            }
        // Fixed places that do not lean on the formula above: display row 57 covers window rows
        // 342 to 347, so 341 and 348 must already be background.
        if (scale == 5) {
            EXPECT_EQ(pixels[5 * 100 + 6 * 57 * width], colours[3]);
            EXPECT_EQ(pixels[5 * 100 + (6 * 57 - 1) * width], colours[0]);
            EXPECT_EQ(pixels[5 * 100 + (6 * 58 - 1) * width], colours[3]);
            EXPECT_EQ(pixels[5 * 100 + 6 * 58 * width], colours[0]);
        }
    }
}

TEST_F(OffscreenWindow, TextModeShowsThePresetRowScanShift) {
    Machine& m = pc();
    m.mode = DisplayMode::text;
    m.text.fill(0);
    // A visible cursor would add pixels that the expected bars do not account for.
    m.console.cursor_visible = false;
    // Text row 1 a white bar of full blocks; the row below the screen a light red bar.
    for (int column = 0; column < 80; ++column) {
        // A text row is 80 cells of two bytes, the character and then its attribute, so row 1
        // starts at byte 160. Byte 4000 is 25 * 160, the first one past the visible screen.
        m.text[160 + 2 * column] = 0xDB;
        m.text[160 + 2 * column + 1] = 0x0F;
        m.text[4000 + 2 * column] = 0xDB;
        m.text[4000 + 2 * column + 1] = 0x0C;
    }
    const uint32_t black = argb(0, 0, 0), white = argb(255, 255, 255), red = argb(255, 85, 85);
    for (auto [shift, renderer] : {std::pair{0, WindowRenderer::software}, {5, WindowRenderer::software},
                                   {0, WindowRenderer::gpu}, {5, WindowRenderer::gpu}}) {
        m.crtc.preset_row_scan = static_cast<uint8_t>(shift);
        SdlWindow w;
        std::string why_not;
        ASSERT_TRUE(sdl_window_open(w, {5, false, renderer}, why_not)) << why_not;
        sdl_window_draw(w, m, 0);
        int width = 0, height = 0;
        auto pixels = sdl_window_read_pixels(w, width, height);
        sdl_window_close(w);
        ASSERT_EQ(width, 1600);
        ASSERT_EQ(height, 1200);
        // 400 scan lines at 3 window rows each; a scan line shows line + shift of the text.
        for (int y = 0; y < height; ++y) {
            const int line = y / 3 + shift;
            const uint32_t expected = line >= 16 && line < 32 ? white : line >= 400 ? red : black;
            // The bars run the full width, so sampling is enough. A cell is 20 window pixels wide
            // and 7 shares no factor with 20, so the samples still reach every column position
            // within a cell.
            for (int x = 0; x < width; x += 7) {
                if (pixels[static_cast<size_t>(y) * width + x] != expected) {
                    FAIL() << "shift " << shift << ": window pixel (" << x << ", " << y << ") shows "
                           << std::hex << pixels[static_cast<size_t>(y) * width + x] << ", expected "
                           << expected;
                }
            }
        }
    }
}

// The program's own drawing sends only what changed; frame after frame the window still shows
// exactly what a whole new drawing would: pixels changed here and there, the palette changed, a
// resized window, text mode and back. An odd-sized window (not a whole step) maps columns and
// rows unevenly.
TEST_F(OffscreenWindow, OwnDrawingShowsEveryFrameWhole) {
    Machine& m = pc();
    m.mode = DisplayMode::mode13h;
    uint32_t seed = 3;
    // The fixed seed gives the same picture on every run. The upper half of the state is used
    // because the low bits of such a generator repeat after a short period.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto& p : m.vga) p = static_cast<uint8_t>(next());
    for (auto& d : m.dac.entries) d = static_cast<uint8_t>(next());
    SdlWindow w;
    std::string why_not;
    ASSERT_TRUE(sdl_window_open(w, {2, false, WindowRenderer::software}, why_not)) << why_not;
    ASSERT_TRUE(sdl_window_draws_itself(w));
    // The changes build on each other, and the number in a failure message is the index in this
    // list. The first changes nothing, so it checks the first whole drawing. The palette change
    // picks the green level of the colour at pixel (50, 50), which makes sure that a colour in use
    // is altered.
    const std::function<void()> changes[] = {
        [] {},
        [&] { for (int x = 0; x < 320; ++x) m.vga[320 * 7 + x] ^= 0x55; },
        [&] { m.vga[320 * 199 + 3] ^= 1; m.vga[320 * 100] ^= 2; m.vga[320 * 101 + 319] ^= 4; },
        [&] { m.dac.entries[3 * m.vga[320 * 50 + 50] + 1] ^= 0x21; },
        [&] { m.dac.entries[5] ^= 0x40; },   // not shown: the DAC's low 6 bits only
        [&] { SDL_SetWindowSize(w.window, 333, 251); },
        [&] { for (int y = 20; y < 60; ++y) m.vga[320 * y + y] ^= 0xFF; },
        [&] { m.vga[320 * 40 + 10] ^= 1; m.vga[320 * 40 + 200] ^= 1; m.vga[320 * 41 + 100] ^= 1; m.vga[320 * 90 + 160] ^= 1; },
        [&] { m.mode = DisplayMode::text; },
        [&] { m.mode = DisplayMode::mode13h; m.vga[320 * 150 + 150] ^= 0x0F; },
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        changes[step]();
        sdl_window_present(w, m, 0);
        // The text frame is presented but not compared. It leaves other content in the window,
        // which the following mode 13h frame must replace completely.
        if (m.mode != DisplayMode::mode13h) continue;
        int width = 0, height = 0;
        const auto shown = sdl_window_read_pixels(w, width, height);
        ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height);
        // Asked for again after each present, because the resize can move the picture and change
        // its size.
        const PictureRect picture = sdl_window_picture(w);
        uint32_t colours[256];
        dac_to_argb32(m.dac, colours);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int px = x - picture.x, py = y - picture.y;
                // Window pixels outside the picture must be opaque black, also after a resize or a
                // text screen.
                uint32_t expected = 0xFF000000u;
                if (px >= 0 && px < picture.width && py >= 0 && py < picture.height)
                    expected = colours[m.vga[320 * ((2 * py + 1) * 200 / (2 * picture.height)) +
                                             (2 * px + 1) * 320 / (2 * picture.width)]];
                ASSERT_EQ(shown[static_cast<size_t>(y) * width + x], expected)
                    << "after change " << step << " at " << x << "," << y;
            }
    }
    sdl_window_close(w);
}

// A fitted picture that is no whole step shows mode 13h repeated to whole multiples and shrunk
// smoothly: a fine checkerboard becomes grey. A text screen in between (whose texture is made
// for the size) leaves the next mode 13h picture exactly as the first, on either path.
TEST_F(OffscreenWindow, FittedPictureAfterATextScreenIsAsBefore) {
    Machine& m = pc();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) m.vga[static_cast<size_t>(320 * y + x)] = static_cast<uint8_t>((x + y) % 2);
    m.dac.entries.fill(0);
    // Bytes 3 to 5 are colour 1, so the board is pure white on pure black and a pixel of another
    // colour can only come from blending.
    std::fill_n(m.dac.entries.begin() + 3, 3, uint8_t{63});
    for (int column = 0; column < 80; ++column) {
        m.text[160 * 3 + 2 * column] = 'A';
        m.text[160 * 3 + 2 * column + 1] = 0x1F;
    }
    for (WindowRenderer renderer : {WindowRenderer::gpu, WindowRenderer::software}) {
        SCOPED_TRACE(renderer == WindowRenderer::software ? "own drawing" : "renderer");
        SdlWindow w;
        std::string why_not;
        ASSERT_TRUE(sdl_window_open(w, {2, false, renderer, true}, why_not)) << why_not;
        SDL_SetWindowSize(w.window, 700, 525);
        // 700 by 525 is 2.1875 times 320 by 240: the right shape, but no whole step.
        ASSERT_EQ(sdl_window_picture(w), (PictureRect{0, 0, 700, 525}));
        auto fitted_mode13h = [&] {
            m.mode = DisplayMode::mode13h;
            sdl_window_draw(w, m, 0);
            int width = 0, height = 0;
            return sdl_window_read_pixels(w, width, height);
        };
        const std::vector<uint32_t> before = fitted_mode13h();
        ASSERT_EQ(before.size(), size_t{700} * 525);
        // Showing the nearest pixel would leave this count at 0, since the board has no colours
        // besides black and white.
        const auto grey = std::count_if(before.begin(), before.end(), [](uint32_t p) {
            return p != argb(0, 0, 0) && p != argb(255, 255, 255);
        });
        EXPECT_GT(grey, 700 * 525 / 2) << "the checkerboard is shrunk smoothly";
        m.mode = DisplayMode::text;
        sdl_window_draw(w, m, 0);
        const std::vector<uint32_t> after = fitted_mode13h();
        ASSERT_EQ(after.size(), before.size());
        size_t differ = 0;
        for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
        EXPECT_EQ(differ, 0u) << "pixels that differ from the picture before the text screen";
        sdl_window_close(w);
    }
}

// Asked to go fullscreen, SDL takes the window for the screen's size at once; with no window
// manager to grant it the window keeps its size. Once that is clear, the window stays a window
// and the picture is laid out (and drawn whole) for the size it really has, on either path.
TEST_F(OffscreenWindow, FullscreenNobodyGrantsLeavesTheWindowAsItIs) {
    Machine& m = pc();
    testing::paint_stripes(m, 7, 5);
    for (WindowRenderer renderer : {WindowRenderer::software, WindowRenderer::gpu}) {
        for (bool granted : {false, true}) {
            SCOPED_TRACE(std::string(renderer == WindowRenderer::software ? "own drawing" : "renderer") +
                         (granted ? ", granted" : ", not granted"));
            SdlWindow w;
            std::string why_not;
            ASSERT_TRUE(sdl_window_open(w, {1, false, renderer}, why_not)) << why_not;
            sdl_window_present(w, m, 0);
            sdl_window_set_fullscreen(w, true);
            int sdl_width = 0, sdl_height = 0;
            SDL_GetWindowSize(w.window, &sdl_width, &sdl_height);
            ASSERT_NE(sdl_width, 320) << "SDL takes the window for the screen";
            // The size the window system would report: the one SDL assumed if fullscreen was
            // granted, the old one if not.
            const int width = granted ? sdl_width : 320, height = granted ? sdl_height : 240;
            sdl_window_present(w, m, 0);
            // The time is passed in, so nothing has to wait: 100 ticks after the request is too
            // early to give up, 1000 is late enough to decide.
            sdl_window_settle(w, m, 0, width, height, w.fullscreen_asked_ticks + 100);
            EXPECT_TRUE(w.fullscreen) << "a window manager may still grant it";
            sdl_window_settle(w, m, 0, width, height, w.fullscreen_asked_ticks + 1000);
            EXPECT_EQ(w.fullscreen, granted);
            EXPECT_FALSE(w.settling);
            if (!granted) {
                EXPECT_EQ(sdl_window_picture(w), (PictureRect{0, 0, 320, 240}));
                int shown_width = 0, shown_height = 0;
                const auto shown = sdl_window_read_pixels(w, shown_width, shown_height);
                ASSERT_EQ(shown_width, 320);
                ASSERT_EQ(shown_height, 240);
                uint32_t colours[256];
                dac_to_argb32(m.dac, colours);
                // At these rows y * 200 / 240 gives 0, 100 and 199, the same as the centre rule.
                // It does not hold for every row: row 1 would give 0 where its centre lies in
                // display row 1.
                for (int y : {0, 120, 239})
                    for (int x : {0, 161, 319})
                        EXPECT_EQ(shown[static_cast<size_t>(y) * 320 + x], colours[m.vga[320 * (y * 200 / 240) + x]])
                            << x << "," << y;
            }
            sdl_window_close(w);
        }
    }
}

TEST(WindowRenderer, SoftwareRasterizersAreKnownByName) {
    // One hardware name below also contains LLVM, so that word alone must not mark a renderer as
    // software.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics 630)", false},
    };
    for (auto [name, software] : cases) EXPECT_EQ(is_software_rasterizer(name), software) << name;
}

}  // namespace
}  // namespace hollomer
