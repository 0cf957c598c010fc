// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/surface_drawing.h"

#include <algorithm>

#include "host/display/text_render.h"
#include "host/window/sdl_window.h"
#include "host/window/window_frame.h"
#include "platform/display_frame.h"

namespace hollomer {
namespace {

void output_size(const SdlWindow& w, int& width, int& height) {
    width = height = 0;
    if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
        width = surface->w;
        height = surface->h;
    }
}

// 0xFFRRGGBB words (pixels, width x height) stretched smoothly into the picture.
void stretch_into(SDL_Surface* surface, std::vector<uint32_t>& pixels, int width, int height,
                  const PictureRect& picture) {
    // 0xFFRRGGBB words are the window's pixels as they are when it is xRGB or ARGB.
    const uint32_t format = surface->format->format;
    const bool same = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                           same ? format : uint32_t{SDL_PIXELFORMAT_ARGB8888});
    if (!from) return;
    SDL_Surface* source = same ? from : SDL_ConvertSurfaceFormat(from, format, 0);
    SDL_Rect dst{picture.x, picture.y, picture.width, picture.height};
    if (source) {
        if (width == picture.width && height == picture.height) SDL_BlitSurface(source, nullptr, surface, &dst);
        else SDL_SoftStretchLinear(source, nullptr, surface, &dst);
        if (source != from) SDL_FreeSurface(source);
    }
    SDL_FreeSurface(from);
}

// Text mode: rendered and repeated as for a texture, then stretched smoothly into the picture.
void draw_text(SurfacePicture& own, const Machine& m, SDL_Surface* surface, const PictureRect& picture,
               int64_t retrace) {
    const TextRenderOptions options = text_blink_phases(retrace);
    const TextRepeat repeat = text_repeat_for(picture, text_render_width(options));
    const int width = text_render_width(options) * repeat.across;
    const int height = text_render_height * repeat.down;
    own.pixels.resize(static_cast<size_t>(width) * height);
    text_to_argb32(m, options, repeat, own.text_rgb, own.pixels);
    stretch_into(surface, own.pixels, width, height, picture);
}

// Mode 13h repeated to whole multiples, then shrunk smoothly into the picture.
void draw_mode13h_shrunk(SurfacePicture& own, const Machine& m, SDL_Surface* surface, const PictureRect& picture,
                         Mode13hMultiple multiple) {
    const int width = screen_width * multiple.across, height = screen_height * multiple.down;
    own.pixels.resize(static_cast<size_t>(width) * height);
    std::array<uint32_t, 256> colours;
    dac_to_argb32(m.dac, colours);
    draw_mode13h_rows(m.vga, colours, map_picture({0, 0, width, height}), {own.pixels.data(), width}, whole_display);
    stretch_into(surface, own.pixels, width, height, picture);
}

// Mode 13h stretched nearest-neighbour: only the rows that changed (all of them when the DAC
// did), each from its leftmost to its rightmost change.
void draw_mode13h(SurfacePicture& own, const Machine& m, SDL_Surface* surface, const PictureRect& picture,
                  bool everything) {
    // The DAC as shown (low 6 bits): when it changed, every row shows other colours.
    std::array<uint8_t, 768> dac;
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = m.dac.entries[i] & 0x3F;
    if (everything || dac != own.dac) {
        own.dac = dac;
        for (int i = 0; i < 256; ++i)
            own.colours[static_cast<size_t>(i)] =
                SDL_MapRGB(surface->format, widen_dac(dac[3 * i]), widen_dac(dac[3 * i + 1]), widen_dac(dac[3 * i + 2]));
        own.runs.assign(1, whole_display);
    } else {
        changed_rows(own.vga, m.vga, own.runs);
    }
    const PixelTarget target{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4};
    for (const RowRun& run : own.runs) {
        draw_mode13h_rows(m.vga, own.colours, own.map, target, run);
        const int top = own.map.first_row[static_cast<size_t>(run.first)];
        const int bottom = own.map.first_row[static_cast<size_t>(run.end)];
        const int left = own.map.first_column[static_cast<size_t>(run.first_column)];
        const int right = own.map.first_column[static_cast<size_t>(run.end_column)];
        if (bottom > top && right > left) own.rects.push_back({picture.x + left, picture.y + top, right - left, bottom - top});
    }
    std::copy(m.vga.begin(), m.vga.end(), own.vga.begin());
}

// Draws what changed into the window surface; the rectangles to send go to own.rects.
void draw(SdlWindow& w, const Machine& m, const WindowPicture& picture, int64_t retrace, bool everything) {
    SurfacePicture& own = w.own;
    own.rects.clear();
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    if (surface != own.surface || surface->w != own.width || surface->h != own.height) {
        own.surface = surface;
        own.width = surface->w;
        own.height = surface->h;
        own.valid = false;
    }
    const PictureRect& rect = picture.rect;
    if (!(rect == own.map.picture)) {
        own.map = map_picture(rect);
        own.valid = false;
    }
    if (!own.valid) everything = true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (m.mode == DisplayMode::mode13h && !picture.shrunk_from) {
        draw_mode13h(own, m, surface, rect, everything);
        own.valid = true;
    } else {
        if (m.mode == DisplayMode::mode13h)
            draw_mode13h_shrunk(own, m, surface, rect, *picture.shrunk_from);
        else
            draw_text(own, m, surface, rect, retrace);
        own.rects.push_back({rect.x, rect.y, rect.width, rect.height});
        // The next nearest-neighbour frame draws every row.
        own.valid = false;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (everything) own.rects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
}

// Only the part that changed since the last picture goes to the window.
void show(SdlWindow& w) {
    if (!w.own.rects.empty())
        SDL_UpdateWindowSurfaceRects(w.window, w.own.rects.data(), static_cast<int>(w.own.rects.size()));
}

std::vector<uint32_t> read_pixels(SdlWindow& w, int& width, int& height) {
    output_size(w, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
        pixels.clear();
        return pixels;
    }
    // The window's pixels have no alpha; as read from a renderer, they are opaque.
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
}

// The window surface belongs to the window, which frees it.
void close(SdlWindow& w) { w.own = SurfacePicture{}; }

}  // namespace

const DrawingPath surface_drawing{output_size, draw, show, read_pixels, close};

bool open_surface_drawing(SdlWindow& w) {
    // The surface SDL would otherwise put on an OpenGL texture: a plain shared-memory image.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    w.own.surface = surface;
    w.own.valid = false;
    return true;
}

}  // namespace hollomer
