// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/window/sdl_window.h"
#include "host/stop_signals.h"
#include "host/display/text_render.h"
#include "host/window/window_frame.h"
#include "host/window/window_keys.h"
#include "host/window/window_layout.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // The old value is saved before the change, since it cannot be read back afterwards. A null
    // value removes the variable, which is not the same as setting it to an empty string.
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Goes backwards so that a variable set twice ends at its first saved value. With A unset,
    // then set to 1 and to 2, the list holds "unset" and "1"; undoing from the end writes 1 and
    // then removes A.
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        // The text is copied into a string because a later setenv may overwrite or free what
        // getenv pointed to. nullopt records that the variable did not exist.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    // One entry for each call of set, oldest first, with repeated names kept; the destructor
    // relies on this order.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowLayout, DesktopGivesWholeStepsPreferringEvenRows) {
    struct Case {
        int desktop_w, desktop_h;
        int scale;  // the window is 320 scale x 240 scale
    };
    // The step is limited by the tighter axis: 1280x1024 holds 1280 / 320 = 4 and 1024 / 240 = 4
    // steps. A multiple of 5 is preferred where one fits, because 240 * 5 = 1200 rows are exactly
    // 6 for each of the 200 display rows.
    const Case cases[] = {
        {1600, 1200, 5},  // 5x horizontally, 6x vertically
        {1920, 1200, 5},
        {1920, 1080, 4},  // no multiple of 5 fits: the largest step
        {2560, 1440, 5},  // 6 fits but gives uneven rows
        {3840, 2160, 5},
        {3200, 2400, 10},
        {1280, 1024, 4},
        {1024, 768, 3},
        {640, 480, 2},
        {320, 240, 1},
        {300, 200, 1},  // smaller than one step: still a window
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferred_scale(c.desktop_w, c.desktop_h), c.scale)
            << c.desktop_w << "x" << c.desktop_h;
}

TEST(WindowLayout, PictureIsCentredAt4To3) {
    struct Case {
        const char* what;
        int out_w, out_h, scale;
        PictureRect expected;
    };
    // A step that does not fit is replaced by the largest that does: 7 would need 2240x1680, so
    // 1920x1080 gets 4. Below one step the height decides here: 100 rows give 133 columns, with
    // (200 - 133) / 2 = 33 to the left.
    const Case cases[] = {
        {"exact window", 1600, 1200, 0, {0, 0, 1600, 1200}},
        {"resized window keeps the largest whole step", 1700, 1250, 0, {50, 25, 1600, 1200}},
        {"1080p fullscreen", 1920, 1080, 4, {320, 60, 1280, 960}},
        {"1440p fullscreen at the even-row step", 2560, 1440, 5, {480, 120, 1600, 1200}},
        {"a given step too large for the screen", 1920, 1080, 7, {320, 60, 1280, 960}},
        {"smaller than one step", 200, 100, 0, {33, 0, 133, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centred_picture(c.out_w, c.out_h, c.scale), c.expected) << c.what;
}

TEST(WindowLayout, FitTakesTheLargest4To3PictureWhateverItsStep) {
    struct Case {
        const char* what;
        int out_w, out_h;
        PictureRect expected;
    };
    // The last row shows that the fit also works below 320x240, where no whole step exists.
    const Case cases[] = {
        {"1080p: the whole height", 1920, 1080, {240, 0, 1440, 1080}},
        {"a tall window: the whole width", 1100, 900, {0, 37, 1100, 825}},
        {"a whole step stays one", 1600, 1200, {0, 0, 1600, 1200}},
        {"tiny", 200, 100, {33, 0, 133, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_picture(c.out_w, c.out_h), c.expected) << c.what;
}

// Feeds bios_key SDL scancodes with modifier bits and expects the character and scan code pair a
// PC BIOS would return. No SDL event or window is involved.
TEST(WindowKeys, KeysComeAsTheBiosGivesThem) {
    struct Case {
        const char* what;
        SDL_Scancode key;
        uint16_t mod;
        // nullopt means the key puts nothing in the keyboard buffer. That differs from character
        // 0, which marks a key known by its scan code alone.
        std::optional<std::pair<int, int>> expected;  // character, scan code
    };
    using P = std::pair<int, int>;
    // The rows come in groups that pin one rule each. Caps Lock changes letters but not digits,
    // and Shift cancels it. Num Lock matters to the keypad but not to the grey arrows, and Shift
    // cancels that too. Function keys change their scan code with the modifier: F1 is 59, with
    // Shift 0x54.
    const Case cases[] = {
        {"up", SDL_SCANCODE_UP, 0, P{0, 72}},
        {"down", SDL_SCANCODE_DOWN, 0, P{0, 80}},
        {"left", SDL_SCANCODE_LEFT, 0, P{0, 75}},
        {"right", SDL_SCANCODE_RIGHT, 0, P{0, 77}},
        {"enter", SDL_SCANCODE_RETURN, 0, P{13, 0x1C}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, 0, P{13, 0x1C}},
        {"space", SDL_SCANCODE_SPACE, 0, P{32, 0x39}},
        {"esc", SDL_SCANCODE_ESCAPE, 0, P{27, 0x01}},
        {"backspace", SDL_SCANCODE_BACKSPACE, 0, P{8, 0x0E}},
        {"tab", SDL_SCANCODE_TAB, 0, P{9, 0x0F}},
        {"shift+tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, P{0, 0x0F}},
        {"a", SDL_SCANCODE_A, 0, P{'a', 0x1E}},
        {"shift+a", SDL_SCANCODE_A, KMOD_RSHIFT, P{'A', 0x1E}},
        {"capslock a", SDL_SCANCODE_A, KMOD_CAPS, P{'A', 0x1E}},
        {"capslock shift+a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, P{'a', 0x1E}},
        {"capslock 1 stays a digit", SDL_SCANCODE_1, KMOD_CAPS, P{'1', 0x02}},
        {"shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, P{'!', 0x02}},
        {"0", SDL_SCANCODE_0, 0, P{'0', 0x0B}},
        {"z", SDL_SCANCODE_Z, 0, P{'z', 0x2C}},
        {"m", SDL_SCANCODE_M, 0, P{'m', 0x32}},
        {"slash", SDL_SCANCODE_SLASH, 0, P{'/', 0x35}},
        {"shift+slash", SDL_SCANCODE_SLASH, KMOD_LSHIFT, P{'?', 0x35}},
        {"shift+quote", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, P{'"', 0x28}},
        {"ctrl+a", SDL_SCANCODE_A, KMOD_LCTRL, P{1, 0x1E}},
        {"alt+a", SDL_SCANCODE_A, KMOD_LALT, P{0, 0x1E}},
        {"alt+1", SDL_SCANCODE_1, KMOD_LALT, P{0, 0x78}},
        {"f1", SDL_SCANCODE_F1, 0, P{0, 59}},
        {"f10", SDL_SCANCODE_F10, 0, P{0, 68}},
        {"shift+f1", SDL_SCANCODE_F1, KMOD_LSHIFT, P{0, 0x54}},
        {"ctrl+f10", SDL_SCANCODE_F10, KMOD_LCTRL, P{0, 0x67}},
        {"alt+f2", SDL_SCANCODE_F2, KMOD_LALT, P{0, 0x69}},
        {"f12", SDL_SCANCODE_F12, 0, P{0, 0x86}},
        {"home", SDL_SCANCODE_HOME, 0, P{0, 0x47}},
        {"end", SDL_SCANCODE_END, 0, P{0, 0x4F}},
        {"page up", SDL_SCANCODE_PAGEUP, 0, P{0, 0x49}},
        {"page down", SDL_SCANCODE_PAGEDOWN, 0, P{0, 0x51}},
        {"insert", SDL_SCANCODE_INSERT, 0, P{0, 0x52}},
        {"delete", SDL_SCANCODE_DELETE, 0, P{0, 0x53}},
        {"ctrl+left", SDL_SCANCODE_LEFT, KMOD_LCTRL, P{0, 0x73}},
        {"grey up ignores numlock", SDL_SCANCODE_UP, KMOD_NUM, P{0, 72}},
        {"keypad 8 with numlock", SDL_SCANCODE_KP_8, KMOD_NUM, P{'8', 0x48}},
        {"keypad 8 without numlock", SDL_SCANCODE_KP_8, 0, P{0, 0x48}},
        {"keypad 8 numlock+shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, P{0, 0x48}},
        {"keypad period with numlock", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, P{'.', 0x53}},
        {"keypad 5 with numlock", SDL_SCANCODE_KP_5, KMOD_NUM, P{'5', 0x4C}},
        {"keypad 5 without numlock", SDL_SCANCODE_KP_5, 0, std::nullopt},
        {"keypad minus", SDL_SCANCODE_KP_MINUS, 0, P{'-', 0x4A}},
        {"shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {"capslock key", SDL_SCANCODE_CAPSLOCK, 0, std::nullopt},
        {"a key no PC has", SDL_SCANCODE_AUDIONEXT, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = bios_key(c.key, c.mod);
        // Keys without a result are finished here, because the checks below read through both
        // optionals.
        if (!c.expected) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT: reading an empty result in the next lines would be undefined.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->character, c.expected->first) << c.what;
        EXPECT_EQ(got->scan_code, c.expected->second) << c.what;
    }
}

TEST(WindowText, BlinkFollowsTheRetraceCount) {
    struct Case {
        int64_t retrace;
        bool cursor_on, blink_on;
    };
    // The cursor changes phase every 8 retraces and blinking text every 16. Retrace 24 is in the
    // odd cursor phase (24 / 8 = 3) and the odd blink phase (24 / 16 = 1), so both are off; at 16
    // the cursor is back on (16 / 8 = 2) while the text is off. The large count lands on an even
    // phase of both.
    const Case cases[] = {{0, true, true},   {7, true, true},     {8, false, true},
                          {15, false, true}, {16, true, false},   {24, false, false},
                          {31, false, false}, {32, true, true},   {1000000, true, true}};
    for (const Case& c : cases) {
        TextRenderOptions o = text_blink_phases(c.retrace);
        EXPECT_EQ(o.cursor_phase_on, c.cursor_on) << "retrace " << c.retrace;
        EXPECT_EQ(o.blink_phase_on, c.blink_on) << "retrace " << c.retrace;
    }
}

// Draws a text screen into memory and looks at single character lines. The cursor stands on a
// space, so a lit pixel there can come from nothing but the cursor.
TEST(WindowText, CursorAndBlinkingCharactersFollowTheirPhases) {
    reset_machine();
    Machine& m = pc();
    // Row 2, column 3: a space, yellow on blue, with the cursor; column 5: a blinking full
    // block, yellow on blue.
    m.text[2 * 160 + 3 * 2] = ' ';
    // A text cell is a character byte and an attribute byte, 160 bytes to a row. In 0x1E the high
    // digit is the background (1) and the low digit the foreground (14).
    m.text[2 * 160 + 3 * 2 + 1] = 0x1E;
    m.text[2 * 160 + 5 * 2] = 0xDB;
    // The same colours as 0x1E with bit 7 set, which here means blinking and not a bright
    // background.
    m.text[2 * 160 + 5 * 2 + 1] = 0x9E;
    m.console.cursor_row = 2;
    m.console.cursor_column = 3;
    const uint8_t* yellow = text_colour_rgb(14);
    const uint8_t* blue = text_colour_rgb(1);
    struct Case {
        const char* what;
        bool visible;
        int64_t retrace;
        int column, scan;
        bool lit;
    };
    const Case cases[] = {
        {"cursor line 13", true, 0, 3, 13, true},
        {"cursor line 14", true, 0, 3, 14, true},
        {"above the cursor", true, 0, 3, 12, false},
        {"below the cursor", true, 0, 3, 15, false},
        {"cursor in its dark phase", true, 8, 3, 13, false},
        {"hidden cursor", false, 0, 3, 13, false},
        {"blinking block shown", true, 8, 5, 0, true},
        {"blinking block hidden", true, 16, 5, 0, false},
    };
    // 80 columns of 9 pixels by 25 rows of 16 lines, three bytes a pixel.
    std::vector<uint8_t> rgb(720 * 400 * 3);
    for (const Case& c : cases) {
        m.console.cursor_visible = c.visible;
        render_text_rgb24(m, text_blink_phases(c.retrace), rgb);
        // All nine pixels of the cell are checked, including the ninth, which the 8-pixel font
        // data does not hold itself: the full block and the cursor must both reach it.
        for (int x = 0; x < 9; ++x) {
            const uint8_t* px = &rgb[((2 * 16 + c.scan) * 720 + c.column * 9 + x) * 3];
            const uint8_t* want = c.lit ? yellow : blue;
            ASSERT_TRUE(std::equal(px, px + 3, want)) << c.what << ", pixel " << x;
        }
    }
}

// SDL's offscreen driver draws as a window on the desktop would, without a display. Its
// software renderer keeps the graphics drivers (whose own allocations the leak checker would
// report) out of the test.
class OffscreenWindow : public ::testing::Test {
protected:
    // The variables must be set before a test opens its window, as SDL reads them when its video
    // starts. The machine and the noted stop signal outlive a single test, so both are put back to
    // a known state here.
    void SetUp() override {
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("SDL_RENDER_DRIVER", "software");
        env_.set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        reset_machine();
        clear_stop_signal();
    }
    // A member, so that variables set later in a test body are also restored when the fixture is
    // destroyed.
    EnvGuard env_;
};

// Packs a colour as the window's pixels are read back, with alpha always full: argb(85, 170, 255)
// is 0xFF55AAFF.
uint32_t argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Draws one prepared screen at an even and an uneven step through both drawing paths, and compares
// the whole window with the same centre rule. The single pixels at the first and last position
// catch a picture that is shifted or cut off at an edge.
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
    // The two top bits must be dropped before widening to 8 bits: 0x40 | 21 counts as 21 and shows
    // as 85, 42 shows as 170, and 0xFF counts as 63 and shows as 255.
    set_dac(3, 0x40 | 21, 42, 0xFF);  // stored as written, shown with the low 6 bits
    m.vga[0] = 1;
    m.vga[320 * 199 + 319] = 2;
    // A short bar one row high; the checks at step 5 below look for its upper and lower edges.
    for (int x = 100; x < 110; ++x) m.vga[320 * 57 + x] = 3;
    for (int y = 0; y < 200; ++y) m.vga[320 * y + 200] = 2;
    const uint32_t colours[4] = {argb(0, 0, 0), argb(255, 0, 0), argb(0, 255, 0), argb(85, 170, 255)};

    for (auto [scale, renderer] : {std::pair{5, WindowRenderer::software}, {4, WindowRenderer::software},
                                   {5, WindowRenderer::gpu}, {4, WindowRenderer::gpu}}) {
        SdlWindow w;
        std::string why_not;
        ASSERT_TRUE(sdl_window_open(w, {scale, false, renderer}, why_not)) << why_not;
        // Makes sure the path asked for is the one under test, so that a silent change to the
        // other path cannot pass.
        EXPECT_EQ(sdl_window_draws_itself(w), renderer == WindowRenderer::software);
        sdl_window_draw(w, m, 0);
        int width = 0, height = 0;
        auto pixels = sdl_window_read_pixels(w, width, height);
        // Closed before the assertions, because a failing ASSERT leaves the test at once and would
        // leave the window open.
        sdl_window_close(w);
        ASSERT_EQ(width, 320 * scale);
        ASSERT_EQ(height, 240 * scale);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
        // Every window pixel shows the display pixel whose area holds its centre; at step 5
        // that is exactly 5 columns by 6 rows per pixel.
        int wrong = 0;
        // Stops after five wrong pixels, since a shifted picture would otherwise report nearly
        // every one of more than a million.
        for (int y = 0; y < height && wrong < 5; ++y)
            for (int x = 0; x < width && wrong < 5; ++x) {
                // The centre x + 1/2 is doubled to stay in whole numbers. At step 4 a display row
                // takes 4.8 window rows: y = 4 gives 9 * 200 / 1920 = 0 and y = 5 gives 11 * 200 /
                // 1920 = 1, so row 0 is five rows high, while row 2 gets only four (10 to 13).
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
        // Fixed positions that do not depend on the formula above: display row 57 must cover
        // window rows 342 to 347, with black directly above and below.
        if (scale == 5) {
            EXPECT_EQ(pixels[5 * 100 + 6 * 57 * width], colours[3]);
            EXPECT_EQ(pixels[5 * 100 + (6 * 57 - 1) * width], colours[0]);
            EXPECT_EQ(pixels[5 * 100 + (6 * 58 - 1) * width], colours[3]);
            EXPECT_EQ(pixels[5 * 100 + 6 * 58 * width], colours[0]);
        }
    }
}

// The preset row scan moves the text up by some scan lines, so lines from below the 25th row come
// into view at the bottom. Two full-width bars make both the shift and the newly visible lines
// measurable.
TEST_F(OffscreenWindow, TextModeShowsThePresetRowScanShift) {
    Machine& m = pc();
    m.mode = DisplayMode::text;
    m.text.fill(0);
    // A visible cursor would light pixels that the expected colours do not account for.
    m.console.cursor_visible = false;
    // Text row 1 a white bar of full blocks; the row below the screen a light red bar.
    for (int column = 0; column < 80; ++column) {
        m.text[160 + 2 * column] = 0xDB;
        m.text[160 + 2 * column + 1] = 0x0F;
        // Byte 4000 is 25 * 160, the first row past the visible screen. With shift 0 it must not
        // show at all.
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
            // Both bars span the whole width, so every seventh column is enough.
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
    // A small generator with a fixed start, so each run draws the same noise and a failure can be
    // repeated. The unsigned multiplication wraps by definition, and the upper bits are used
    // because the low ones of such a generator repeat quickly.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto& p : m.vga) p = static_cast<uint8_t>(next());
    for (auto& d : m.dac.entries) d = static_cast<uint8_t>(next());
    SdlWindow w;
    std::string why_not;
    ASSERT_TRUE(sdl_window_open(w, {2, false, WindowRenderer::software}, why_not)) << why_not;
    ASSERT_TRUE(sdl_window_draws_itself(w));
    // The changes build on each other and their order matters: the new window size stays for all
    // later steps, and the last one depends on the text frame before it. The first changes
    // nothing, so the first frame is checked as well as the partial ones after it.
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
        // Presenting goes through the path that remembers the previous frame.
        sdl_window_present(w, m, 0);
        // The text frame is presented but not compared. It has to be drawn, because it overwrites
        // the window and so the return to mode 13h must repaint everything, not only the pixel
        // that changed.
        if (m.mode != DisplayMode::mode13h) continue;
        int width = 0, height = 0;
        const auto shown = sdl_window_read_pixels(w, width, height);
        ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height);
        // Asked for after presenting, so that it is the layout of the frame just drawn, also after
        // the window was resized.
        const PictureRect picture = sdl_window_picture(w);
        uint32_t colours[256];
        // Converted again for every frame, because some of the changes alter the palette and not
        // the pixels.
        dac_to_argb32(m.dac, colours);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int px = x - picture.x, py = y - picture.y;
                // Whatever lies outside the picture must be opaque black, with nothing left over
                // from an earlier layout.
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

// Asked to go fullscreen, SDL takes the window for the screen's size at once; with no window
// manager to grant it the window keeps its size. Once that is clear, the window stays a window
// and the picture is laid out (and drawn whole) for the size it really has, on either path.
TEST_F(OffscreenWindow, FullscreenNobodyGrantsLeavesTheWindowAsItIs) {
    Machine& m = pc();
    m.mode = DisplayMode::mode13h;
    // Colours 1 to 7 in turn, so neighbouring pixels differ, and as 320 is no multiple of 7 the
    // pattern also shifts from row to row.
    for (size_t i = 0; i < m.vga.size(); ++i) m.vga[i] = static_cast<uint8_t>(i % 7 + 1);
    // The values stay within the DAC's 6 bits. The three parts of a colour are 5 apart modulo 64,
    // so none of the colours used is black and a missing picture cannot pass for the right one.
    for (size_t i = 0; i < m.dac.entries.size(); ++i) m.dac.entries[i] = static_cast<uint8_t>(i * 5 % 64);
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
            // The precondition of the test: if SDL reported the old size here, there would be no
            // disagreement to settle.
            ASSERT_NE(sdl_width, 320) << "SDL takes the window for the screen";
            // Stands for the size the window really has: the one SDL claims if the request was
            // granted, otherwise the 320x240 it was opened with.
            const int width = granted ? sdl_width : 320, height = granted ? sdl_height : 240;
            sdl_window_present(w, m, 0);
            // The time is passed in as ticks, so the wait is tested without sleeping: 100 after
            // the request is too early to give up, 1000 is late enough to decide.
            sdl_window_settle(w, m, 0, width, height, w.fullscreen_asked_ticks + 100);
            EXPECT_TRUE(w.fullscreen) << "a window manager may still grant it";
            sdl_window_settle(w, m, 0, width, height, w.fullscreen_asked_ticks + 1000);
            EXPECT_EQ(w.fullscreen, granted);
            // The question is closed in both cases, granted or not, so later frames do not go on
            // checking.
            EXPECT_FALSE(w.settling);
            if (!granted) {
                EXPECT_EQ(sdl_window_picture(w), (PictureRect{0, 0, 320, 240}));
                int shown_width = 0, shown_height = 0;
                const auto shown = sdl_window_read_pixels(w, shown_width, shown_height);
                ASSERT_EQ(shown_width, 320);
                ASSERT_EQ(shown_height, 240);
                uint32_t colours[256];
                dac_to_argb32(m.dac, colours);
                // First, middle and last row and column. At width 320 the columns map one to one,
                // and y * 200 / 240 takes row 120 to 100 and row 239 to 199.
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
    // "LLVM" alone must not count as software: the AMD row names it as well, though it describes a
    // graphics card. The virgl row is a virtual device that names real hardware, and counts as
    // hardware.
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

TEST_F(OffscreenWindow, FrontEndTakesKeysAndEndsOnCloseAndCtrlC) {
    HostOptions options;
    options.front_end = FrontEndKind::window;
    options.scale = 1;
    Machine& m = pc();

    // Runs one way of ending the program in a window of its own. The action comes after the first
    // picture, so it is poll_input that has to notice it and throw ProgramEnd with the expected
    // status. A missing exception is noted without leaving the function, so the window is closed
    // either way.
    auto expect_end = [&](const char* what, auto&& action, int status) {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        EXPECT_EQ(fe->name, "window");
        fe->present(m);
        action();
        try {
            fe->poll_input(m);
            ADD_FAILURE() << what << ": the program went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, status) << what;
        }
        fe->close(m, status);
    };

    {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        // SDL copies the event into its queue, so the same variable can be changed and pushed
        // again.
        SDL_PushEvent(&e);
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
        // The BIOS buffer takes 15 keys; the rest are lost.
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        for (int i = 0; i < 20; ++i) SDL_PushEvent(&e);
        fe->poll_input(m);
        // Down, Enter and the first 13 of the 20 spaces make 15. The size is asserted before the
        // keys are read by index.
        ASSERT_EQ(m.keys.size(), bios_key_buffer_size);
        EXPECT_EQ(m.keys[0].character, 0);
        EXPECT_EQ(m.keys[0].scan_code, 80);
        EXPECT_EQ(m.keys[1].character, 13);
        EXPECT_EQ(m.keys[2].character, 32);
        fe->close(m, 0);
        // Emptied so that the check at the end of the test speaks only of the runs that follow.
        m.keys.clear();
    }
    expect_end("window closed", [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }, 0);
    // Ctrl+C typed in the window arrives as a key and not as a signal, yet must end with the same
    // status as SIGINT.
    expect_end("Ctrl+C in the window", [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_C;
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
    }, 130);
    // The statuses are 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143 and
    // SIGHUP 1 gives 129. The raise comes while the window is open, when the signal is noted
    // instead of killing the test.
    expect_end("SIGINT", [] { std::raise(SIGINT); }, 130);
    // A noted signal stays until it is cleared, and would end the next run at its first picture.
    clear_stop_signal();
    expect_end("SIGTERM", [] { std::raise(SIGTERM); }, 143);
    clear_stop_signal();
    expect_end("SIGHUP", [] { std::raise(SIGHUP); }, 129);
    clear_stop_signal();
    // A signal that came before the window opened (while the outputs were made) is not lost:
    // the first picture ends the run.
    catch_stop_signals();
    // Raised only once the handlers are in place; before that SIGTERM would end the test program
    // itself.
    std::raise(SIGTERM);
    {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        try {
            fe->present(m);
            ADD_FAILURE() << "a SIGTERM before the window was forgotten";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 143);
        }
        fe->close(m, 143);
    }
    restore_stop_signals();
    clear_stop_signal();
    // The Ctrl+C above must not have reached the demo as a key.
    EXPECT_TRUE(m.keys.empty());
}

TEST_F(OffscreenWindow, ViewerKeysInAWholeRun) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    // From the last scene's start: a pause (the next key resumes it after a second), Esc to the
    // end screen, Esc again to finish it at once.
    const int status = testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig",
                                              "-vsync3", "-nosound", "--start=flag_memorial",
                                              "--keys=pause@11620,p,esc@11650,esc@11700",
                                              "--frame-log=" + dir.file("frames.log")});
    EXPECT_EQ(status, 0);
    std::istringstream log(testing::read_text_file(dir.file("frames.log")));
    std::vector<std::string> scenes;
    std::string line, last;
    // The step "last = line" runs after the body and before the next read, so when the reading
    // fails last still holds the final line of the log.
    for (; std::getline(log, line); last = line)
        if (line.starts_with("scene ")) scenes.push_back(line.substr(0, line.find(' ', 6)));
    EXPECT_EQ(scenes, (std::vector<std::string>{"scene flag_memorial", "scene end_screen"}));
    // The run has to finish in text mode, on the last frame logged.
    EXPECT_NE(last.find(" text "), std::string::npos) << last;

    // A key due as a scene starts is taken after its line is in the log.
    ASSERT_EQ(testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3",
                                     "-nosound", "--start=flag_memorial", "--keys=esc@0,esc@11700",
                                     "--frame-log=" + dir.file("frames.log")}),
              0);
    // The second run writes to the same path, so exactly two scenes are found only if it starts
    // the log afresh.
    std::istringstream again(testing::read_text_file(dir.file("frames.log")));
    scenes.clear();
    while (std::getline(again, line))
        if (line.starts_with("scene ")) scenes.push_back(line.substr(0, line.find(' ', 6)));
    EXPECT_EQ(scenes, (std::vector<std::string>{"scene flag_memorial", "scene end_screen"}));
}

// The capture keys are handed to callbacks and kept out of the demo's keyboard buffer, while the
// same key without Ctrl goes through.
TEST_F(OffscreenWindow, CaptureKeysGoToTheSessionNotToTheDemo) {
    HostOptions options;
    options.front_end = FrontEndKind::window;
    options.scale = 1;
    Machine& m = pc();
    std::string why_not;
    auto fe = open_window_front_end(options, why_not);
    ASSERT_TRUE(fe) << why_not;
    std::vector<std::pair<int, int>> screenshots;
    int record_keys = 0;
    fe->on_screenshot_key = [&](const Machine&, int width, int height) { screenshots.emplace_back(width, height); };
    fe->on_record_key = [&](const Machine&) { ++record_keys; };
    fe->present(m);
    // Ctrl alone asks for a screenshot, Ctrl with Alt or with Shift is a record key, and no
    // modifier leaves the key to the demo: one, two and one of the four events. The braces around
    // the single flags make all elements int, as the list needs one type.
    for (int mod : {int{KMOD_LCTRL}, KMOD_LCTRL | KMOD_LALT, KMOD_RCTRL | KMOD_LSHIFT, int{KMOD_NONE}}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F5;
        e.key.keysym.mod = static_cast<uint16_t>(mod);
        SDL_PushEvent(&e);
    }
    fe->poll_input(m);
    ASSERT_EQ(screenshots.size(), 1u);
    // At scale 1 the size is that of the 4:3 picture, 320x240, and not the 320x200 of mode 13h.
    EXPECT_EQ(screenshots[0], std::make_pair(320, 240));   // the picture as the window shows it
    EXPECT_EQ(record_keys, 2);
    ASSERT_EQ(m.keys.size(), 1u);   // plain F5 is the demo's
    EXPECT_EQ(m.keys[0].scan_code, 0x3F);
    // The machine is shared between tests, so no key may be left in its buffer.
    m.keys.clear();
    fe->close(m, 0);
}

TEST_F(OffscreenWindow, StartingAtASceneIsHeardFromThere) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    // SDL's disk driver plays into a file, in real time.
    env_.set("SDL_AUDIODRIVER", "disk");
    const std::string raw = dir.file("audio.raw");
    env_.set("SDL_DISKAUDIOFILE", raw.c_str());
    ::testing::internal::CaptureStderr();
    const int status = testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig",
                                              "-vsync3", "--start=plasma_greetings", "--keys=esc@10400,esc@10450"});
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The second and a half of the scene that was played is heard: the FM chip had every
    // instrument the run had set before the seek.
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    int loudest = 0;
    // Samples are two bytes; a single byte left at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Put together low byte first. The bytes go through uint8_t so that a negative char does
        // not spread its sign: 0x18 and 0xFC make 0xFC18, which is -1000 as int16_t.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        // Taken as int, because 32768, the size of the lowest sample, does not fit in 16 bits.
        loudest = std::max(loudest, std::abs(int{sample}));
    }
    // An empty or silent file leaves the value at 0 and fails here.
    EXPECT_GT(loudest, 4000);
}

// Does not use the OffscreenWindow fixture, which names a driver and would let a window open.
TEST(WindowFrontEnd, NoDisplayMeansNoWindow) {
    struct Case {
        const char* what;
        const char* display;
        const char* expect_in_reason;
    };
    const Case cases[] = {
        {"no desktop named", nullptr, "DISPLAY"},
        {"SDL falls back to its offscreen driver", ":31999", "offscreen"},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so one case's variables are undone before the next begins.
        EnvGuard env;
        env.set("SDL_VIDEODRIVER", nullptr);
        env.set("DISPLAY", c.display);
        // A name no compositor answers to, so that a Wayland desktop on the machine running the
        // test is not used instead.
        env.set("WAYLAND_DISPLAY", c.display ? "hollomer-test-no-such-display" : nullptr);
        HostOptions options;
        options.front_end = FrontEndKind::window;
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        EXPECT_FALSE(fe) << c.what;
        // If a window did open, it is closed so that the failure does not disturb the next case.
        if (fe) fe->close(pc(), 0);
        EXPECT_NE(why_not.find(c.expect_in_reason), std::string::npos) << c.what << ": " << why_not;
        // The reason has to stay on one line.
        EXPECT_EQ(why_not.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace hollomer
