// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window drawn by the program itself into the window surface, for machines whose
// "accelerated" renderer would be a software rasterizer (no GPU driver: virtual machines,
// remote desktops, Xvfb).
//
// Mode 13h is stretched nearest-neighbour (surface_picture.h), and only the part of the display
// that changed since the last picture is drawn and sent. A fitted picture that is no whole step
// is repeated to whole multiples and shrunk smoothly, as on the renderer's path; text is
// rendered and repeated as for the renderer's texture and stretched smoothly.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/window/drawing_path.h"
#include "host/window/surface_picture.h"

namespace hollomer {

// The window surface as the program last drew it.
struct SurfacePicture {
    SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    bool valid = false;                   // false: draw everything again
    PictureMap map;
    std::array<uint8_t, 320 * 200> vga{};
    std::array<uint8_t, 768> dac{};
    std::array<uint32_t, 256> colours{};
    std::vector<RowRun> runs;
    std::vector<SDL_Rect> rects;          // what `show` sends to the screen
    std::vector<uint32_t> pixels;         // text, or mode 13h at whole multiples, before the stretch
    std::vector<uint8_t> text_rgb;
};

// The window surface of w.window taken for the program's own drawing (into w.own); false when
// SDL gives none it can use, and then nothing is taken.
bool open_surface_drawing(SdlWindow& w);

// The slots of drawing_path.h for the program's own drawing.
extern const DrawingPath surface_drawing;

}  // namespace hollomer
