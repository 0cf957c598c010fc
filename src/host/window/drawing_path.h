// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways of drawing the window, behind the same slots: SDL's renderer
// (renderer_drawing.cpp) and the program's own stretch into the window surface
// (surface_drawing.cpp). The window (sdl_window.cpp) chooses one when it opens and then speaks
// to it only through these slots.
//
// A picture is made in two steps: `draw` puts the display into the path's picture (the
// renderer's back buffer, or the window surface), and `show` sends that to the screen. The
// display is complete in the picture between the two: anything to be seen over it (and so
// never in a screenshot or a video, which take the display itself) is drawn there, on either
// path. The program's own path sends only the rectangles in SurfacePicture::rects and redraws
// only the rows that changed, so whatever is drawn over its picture adds its rectangle there
// and asks for `everything` at the next draw.
#pragma once

#include <cstdint>
#include <vector>

#include "host/window/window_layout.h"
#include "platform/machine.h"

namespace hollomer {

struct SdlWindow;

struct DrawingPath {
    // The size of what the window shows, in pixels (more than the window's size on a desktop
    // that scales windows up).
    void (*output_size)(const SdlWindow& w, int& width, int& height);
    // The display into the picture, laid out as `picture` says; `retrace` is the number of the
    // VGA's frame being shown (the cursor and the blink attribute follow it). `everything`:
    // draw the whole picture again (the window system lost it); otherwise a path may draw only
    // what changed since the last picture.
    void (*draw)(SdlWindow& w, const Machine& m, const WindowPicture& picture, int64_t retrace, bool everything);
    // What was drawn sent to the screen.
    void (*show)(SdlWindow& w);
    // The picture as 0xAARRGGBB words, row by row (empty when it cannot be read).
    std::vector<uint32_t> (*read_pixels)(SdlWindow& w, int& width, int& height);
    // Everything the path holds released; the window itself stays.
    void (*close)(SdlWindow& w);
};

}  // namespace hollomer
