// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window drawn by SDL's renderer, on the GPU: the display as a texture, stretched there.
//
// Mode 13h goes up at 320x200 and is stretched nearest-neighbour; a fitted picture that is no
// whole step is first drawn at whole multiples into a texture of its own, which is shrunk
// smoothly (window_layout.h). Text goes up at 720x400 with each pixel repeated
// (window_frame.h) and is stretched smoothly; it is converted only when it changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/window/drawing_path.h"
#include "host/window/window_frame.h"
#include "host/window/window_layout.h"

namespace hollomer {

struct RendererPicture {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* mode13h_texture = nullptr;   // 320x200, stretched nearest-neighbour
    SDL_Texture* text_texture = nullptr;      // 720x400 repeated, stretched smoothly
    TextRepeat text_texture_repeat{0, 0};
    SDL_Texture* shrink_texture = nullptr;    // mode 13h at whole multiples, shrunk smoothly
    Mode13hMultiple shrink_multiple{0, 0};    // what shrink_texture was made for
    std::vector<uint32_t> mode13h_pixels;
    std::vector<uint32_t> text_pixels;
    std::vector<uint8_t> text_rgb;
    std::vector<uint8_t> text_texture_state;  // what the text texture shows, to skip redraws
    std::vector<uint8_t> scratch_text_state;
};

enum class RendererChoice {
    gpu_only,   // only a renderer that draws on a GPU: none where there is no GPU driver, or
                // where SDL's accelerated renderer turns out to be a software rasterizer
    any,        // SDL's accelerated renderer, else its software one
};

// SDL's renderer opened to draw w.window (into w.rendered). False, with a one-line reason, when
// SDL gives none of the kind chosen; then nothing is left open.
bool open_renderer_drawing(SdlWindow& w, RendererChoice choice, std::string& why_not);

// The slots of drawing_path.h for SDL's renderer.
extern const DrawingPath renderer_drawing;

// Whether an OpenGL renderer string names a software rasterizer (Mesa's llvmpipe and
// softpipe, its classic swrast, OpenSWR).
bool is_software_rasterizer(std::string_view gl_renderer);

}  // namespace hollomer
