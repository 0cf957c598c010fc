// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Window: the demo in an SDL2 window on the desktop (window_front_end.cpp opens it).
//
// The SDL2 window: what the display shows, drawn at 4:3 (see window_layout.h), and the keys
// typed into it. Everything runs on the demo's thread; nothing here waits for the monitor.
//
// Opening, closing and the skipping of unchanged pictures are in sdl_window.cpp; events,
// fullscreen and the window manager's frame in window_events.cpp. Two ways to draw, behind the
// slots of drawing_path.h: SDL's renderer on the GPU (renderer_drawing.h), or, where the GPU
// renderer would be a software rasterizer, the program's own stretch into the window surface
// (surface_drawing.h), which sends only the part that changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/window/drawing_path.h"
#include "host/window/feedback_drawing.h"
#include "host/window/renderer_drawing.h"
#include "host/window/surface_drawing.h"
#include "host/window/window_layout.h"
#include "platform/machine.h"

namespace hollomer {

inline constexpr const char* window_title = "hollow meridian";

struct SdlWindowSettings {
    int scale = 0;            // steps of 320x240; 0: the largest that suits the desktop
    bool fullscreen = false;
    WindowRenderer renderer = WindowRenderer::automatic;
    bool fit = false;         // the largest 4:3 picture that fits, not whole steps
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    const DrawingPath* path = nullptr;        // renderer_drawing or surface_drawing
    RendererPicture rendered;                 // SDL's renderer's drawing, when chosen
    SurfacePicture own;                       // the program's own drawing, when chosen
    int scale = 0;                            // the window's step when it opened
    bool fullscreen = false;
    bool fit = false;                         // the largest 4:3 picture, not whole steps
    std::string notice;                       // what opening had to say (a step too large)
    std::string status;                       // in the title: paused, volume 70
    FeedbackOverlay overlay;                  // the viewer's feedback over the picture
    std::vector<uint8_t> presented;           // what the window shows, to skip unchanged frames
    std::vector<uint8_t> scratch_presented;
    bool awaiting_frame = false;              // the window manager's frame may still shrink the step
    bool settling = false;                    // a fullscreen change may have left SDL's size wrong
    uint32_t fullscreen_asked_ticks = 0;
    uint32_t opened_ticks = 0;
    // Capture keys pressed since the front end last looked: Ctrl+F5 (a screenshot) and
    // Ctrl+Shift+F5 or Ctrl+Alt+F5 (start or stop recording; X's usual keymap turns
    // Ctrl+Alt+F5 into a switch to console 5, which never reaches the program).
    int screenshot_keys = 0;
    int record_keys = 0;
};

// What the user asked for in the window since the last pump.
enum class WindowRequest { none, close, interrupt };

// Opens SDL's video and the window. False, with a one-line reason, when there is no display to
// open it on: SDL's fallback to its offscreen or dummy driver counts as none unless the
// SDL_VIDEODRIVER environment variable asked for that driver.
bool sdl_window_open(SdlWindow& w, const SdlWindowSettings& settings, std::string& why_not);

// Draw the display into the drawing path's picture (not yet shown), the feedback over it.
// `retrace` is the number of the VGA's frame being shown; the cursor and the blink attribute
// follow it.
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

// What the viewer is told over the picture, from the next picture on.
void sdl_window_set_feedback(SdlWindow& w, const Feedback& feedback);

// Window, drawing path and SDL's video released.
void sdl_window_close(SdlWindow& w);

// Whether the program draws the window itself (else SDL's renderer does).
inline bool sdl_window_draws_itself(const SdlWindow& w) { return w.path == &surface_drawing; }

// The picture's rectangle in what the window shows, as the window is now.
PictureRect sdl_window_picture(const SdlWindow& w);

// What the window shows as 0xAARRGGBB words (after sdl_window_draw), for checks.
std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height);

}  // namespace hollomer
