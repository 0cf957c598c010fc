// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Window: the demo in an SDL2 window on the desktop (window_front_end.cpp opens it).
//
// The SDL2 window: what the display shows, drawn at 4:3 (see window_layout.h), and the keys
// typed into it. Everything runs on the demo's thread; nothing here waits for the monitor.
//
// Two ways to draw: SDL's renderer on the GPU, or, where the GPU renderer would be a software
// rasterizer (no GPU driver: virtual machines, remote desktops, Xvfb), the program's own
// stretch into the window surface (surface_picture.h), which sends only the part that changed.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/display/text_render.h"
#include "host/host_options.h"
#include "host/window/surface_picture.h"
#include "host/window/window_frame.h"
#include "platform/machine.h"

namespace hollomer {

inline constexpr const char* window_title = "hollow meridian";

struct SdlWindowSettings {
    int scale = 0;            // steps of 320x240; 0: the largest that suits the desktop
    bool fullscreen = false;
    WindowRenderer renderer = WindowRenderer::automatic;
    bool fit = false;         // the largest 4:3 picture that fits, not whole steps
};

// The window surface as the program last drew it.
struct SurfacePicture {
    SDL_Surface* surface = nullptr;       // nullptr: SDL's renderer draws instead
    int width = 0;
    int height = 0;
    bool valid = false;                   // false: draw everything again
    PictureMap map;
    std::array<uint8_t, 320 * 200> vga{};
    std::array<uint8_t, 768> dac{};
    std::array<uint32_t, 256> colours{};
    std::vector<RowRun> runs;
    std::vector<SDL_Rect> rects;
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* mode13h_texture = nullptr;   // 320x200, stretched nearest-neighbour
    SDL_Texture* text_texture = nullptr;      // 720x400 repeated, stretched smoothly
    TextRepeat text_texture_repeat{0, 0};
    int scale = 0;                            // the window's step when it opened
    bool fullscreen = false;
    bool fit = false;                         // the largest 4:3 picture, not whole steps
    SDL_Texture* fit_texture = nullptr;       // mode 13h at whole multiples, shrunk smoothly
    int fit_across = 0, fit_down = 0;         // its multiples of 320 and 200
    std::string notice;                       // what opening had to say (a step too large)
    std::string status;                       // in the title: paused, volume 70
    std::vector<uint32_t> mode13h_pixels;
    std::vector<uint32_t> text_pixels;
    std::vector<uint8_t> text_rgb;
    std::vector<uint8_t> text_texture_state;  // what the text texture shows, to skip redraws
    std::vector<uint8_t> scratch_text_state;
    std::vector<uint8_t> presented;           // what the window shows, to skip unchanged frames
    std::vector<uint8_t> scratch_presented;
    SurfacePicture own;                       // the program's own drawing, when chosen
    bool awaiting_frame = false;              // the window manager's frame may still shrink the step
    bool settling = false;                    // a fullscreen change may have left SDL's size wrong
    uint32_t fullscreen_asked_ticks = 0;
    uint32_t opened_ticks = 0;
    // Capture keys pressed since the front end last looked: Ctrl+F5 (a screenshot) and
    // Ctrl+Alt+F5 or Ctrl+Shift+F5 (start or stop recording; desktops that switch consoles on
    // Ctrl+Alt+F5 never pass it on).
    int screenshot_keys = 0;
    int record_keys = 0;
};

// What the user asked for in the window since the last pump.
enum class WindowRequest { none, close, interrupt };

// Opens SDL's video and the window. False, with a one-line reason, when there is no display to
// open it on: SDL's fallback to its offscreen or dummy driver counts as none unless the
// SDL_VIDEODRIVER environment variable asked for that driver.
bool sdl_window_open(SdlWindow& w, const SdlWindowSettings& settings, std::string& why_not);

// Draw the display into the renderer (not yet shown). `retrace` is the number of the VGA's
// frame being shown; the cursor and the blink attribute follow it.
void sdl_window_draw(SdlWindow& w, const Machine& m, int64_t retrace);

// Draw and show, unless the window already shows exactly this (a still picture costs nothing);
// `force` draws anyway (the window system lost the picture).
void sdl_window_present(SdlWindow& w, const Machine& m, int64_t retrace, bool force = false);

// Handle pending window events: keys go to m.keys (as the BIOS buffer takes them), Alt+Enter
// toggles fullscreen, a picture the window system lost is drawn again.
WindowRequest sdl_window_pump(SdlWindow& w, Machine& m, int64_t retrace);

void sdl_window_set_fullscreen(SdlWindow& w, bool on);

// After a fullscreen change: once SDL's size and the window system's agree, nothing to do; when
// they still differ a while after the request (`now_ticks`, SDL's milliseconds), the request
// was not granted: the window stays a window, SDL learns its real size and the picture is
// drawn again for it.
void sdl_window_settle(SdlWindow& w, const Machine& m, int64_t retrace, int actual_width,
                       int actual_height, uint32_t now_ticks);

// Whole steps or the largest picture that fits; drawn again at once.
void sdl_window_set_fit(SdlWindow& w, const Machine& m, int64_t retrace, bool fit);

// The title: "hollow meridian", or "hollow meridian (paused)" for a status.
void sdl_window_set_status(SdlWindow& w, const std::string& status);

// Window, renderer and SDL's video released.
void sdl_window_close(SdlWindow& w);

// Whether the program draws the window itself (else SDL's renderer does).
inline bool sdl_window_draws_itself(const SdlWindow& w) { return w.own.surface != nullptr; }

// Whether an OpenGL renderer string names a software rasterizer (Mesa's llvmpipe and
// softpipe, its classic swrast, OpenSWR).
bool is_software_rasterizer(std::string_view gl_renderer);

// The picture's rectangle in the renderer's output, as the window is now.
PictureRect sdl_window_picture(const SdlWindow& w);

// The renderer's output as 0xAARRGGBB words (after sdl_window_draw), for checks.
std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height);


}  // namespace hollomer
