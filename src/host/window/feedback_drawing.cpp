// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/feedback_drawing.h"

#include <algorithm>

#include "host/window/sdl_window.h"

namespace hollomer {
namespace {

// Lays the feedback's cells over the finished picture, on either drawing path. feedback_state
// turns the feedback into cells, and draw_feedback then blends them in as a texture or straight
// into the window surface. On the surface the covered pixels are kept in the overlay, and
// undraw_feedback puts them back; it has to run before the picture is next drawn, or old pixels
// would land on new ones.
int cell_pixel_width(const FeedbackGrid& g) { return feedback_cell_width * g.scale; }
int cell_pixel_height(const FeedbackGrid& g) { return g.cell_height * g.scale; }

// The rectangles of the cells that are not clear, a run of them on a row at a time, in the
// window's pixels.
std::vector<SDL_Rect> drawn_rects(const FeedbackOverlay& o, const PictureRect& picture) {
    std::vector<SDL_Rect> rects;
    const int cw = cell_pixel_width(o.grid), ch = cell_pixel_height(o.grid);
    // A cell with clear paper but visible ink still counts as drawn.
    const auto clear = [](const FeedbackCell& c) { return c.ink == FeedbackColour::clear && c.paper == FeedbackColour::clear; };
    for (int row = 0; row < o.cells.rows; ++row)
        for (int column = 0; column < o.cells.columns;) {
            if (clear(o.cells.at(column, row))) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < o.cells.columns && !clear(o.cells.at(column, row))) ++column;
            // `column` now stands one past the run. With cells 16 pixels wide, a run over columns
            // 2 to 4 starts 32 pixels in and is 48 wide.
            rects.push_back({picture.x + o.grid.x + first * cw, picture.y + o.grid.y + row * ch, (column - first) * cw, ch});
        }
    return rects;
}

// The cells as pixels, painted again only when they changed (the picture under them changes
// far more often).
void paint_image(FeedbackOverlay& o) {
    // The cell height is compared too, since the same cells give other pixels at another height.
    // The scale is not, as the image is kept unscaled.
    if (o.image_cells == o.cells && o.image_cell_height == o.grid.cell_height && !o.image.empty()) return;
    paint_feedback(o.cells, o.grid.cell_height, o.image);
    o.image_cells = o.cells;
    o.image_cell_height = o.grid.cell_height;
}

// Over SDL's renderer: the cells as a texture, made again only when they change, blended over
// the picture and scaled up nearest-neighbour.
void draw_over_renderer(SdlWindow& w, FeedbackOverlay& o, const PictureRect& picture) {
    SDL_Renderer* renderer = w.rendered.renderer;
    const int width = o.cells.columns * feedback_cell_width, height = o.cells.rows * o.grid.cell_height;
    // After a failed creation the texture is null, so the next draw tries again.
    if (!o.texture || o.texture_width != width || o.texture_height != height) {
        if (o.texture) SDL_DestroyTexture(o.texture);
        o.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!o.texture) return;
        SDL_SetTextureBlendMode(o.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(o.texture, SDL_ScaleModeNearest);
        o.texture_width = width;
        o.texture_height = height;
        // A new texture has no defined content; forgetting the cells makes the upload below
        // happen.
        o.texture_cells.clear();
    }
    if (o.texture_cells != o.cells.cells) {
        paint_image(o);
        SDL_UpdateTexture(o.texture, nullptr, o.image.data(), width * 4);
        o.texture_cells = o.cells.cells;
    }
    // The texture has one texel for each unscaled pixel; the enlargement happens only in this
    // rectangle.
    const SDL_Rect dst{picture.x + o.grid.x, picture.y + o.grid.y, width * o.grid.scale, height * o.grid.scale};
    SDL_RenderCopy(renderer, o.texture, nullptr, &dst);
}

// One of the feedback's pixels laid over one of the surface's.
uint32_t blended(uint32_t under, uint32_t over, const SDL_PixelFormat* format, bool xrgb) {
    // `over` is 0xAARRGGBB, not premultiplied: its colours are weighted by alpha in `mix`.
    const uint32_t alpha = over >> 24;
    uint8_t r = 0, g = 0, b = 0;
    if (xrgb) {
        r = static_cast<uint8_t>(under >> 16);
        g = static_cast<uint8_t>(under >> 8);
        b = static_cast<uint8_t>(under);
    } else {
        SDL_GetRGB(under, format, &r, &g, &b);
    }
    const auto mix = [alpha](uint32_t below, uint32_t above) {
        // Adding 127 rounds to the nearest value: 201 over 100 at alpha 128 sums to 38428, which
        // gives 151 where plain division would give 150.
        return static_cast<uint8_t>((above * alpha + below * (255 - alpha) + 127) / 255);
    };
    r = mix(r, over >> 16 & 0xFF);
    g = mix(g, over >> 8 & 0xFF);
    b = mix(b, over & 0xFF);
    return xrgb ? (under & 0xFF000000u) | uint32_t{r} << 16 | uint32_t{g} << 8 | b : SDL_MapRGB(format, r, g, b);
}

// On the program's own surface: what lies under each rectangle kept, the feedback blended over
// it, and the rectangles sent with the picture's.
void draw_over_surface(SdlWindow& w, FeedbackOverlay& o, const PictureRect& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    // The pixels are read and written as 32-bit words below, so a surface of another depth gets no
    // feedback.
    if (!surface || surface->format->BytesPerPixel != 4) return;
    const std::vector<SDL_Rect> rects = drawn_rects(o, picture);
    if (rects.empty()) return;
    paint_image(o);
    const SDL_PixelFormat* format = surface->format;
    // With these masks a surface pixel has the image's own layout, and the calls to SDL for each
    // pixel can be spared.
    const bool xrgb = format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    const int image_width = o.cells.columns * feedback_cell_width;
    const int left = picture.x + o.grid.x, top = picture.y + o.grid.y, scale = o.grid.scale;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // SDL gives the pitch in bytes; the pointer steps in 32-bit pixels.
    const int pitch = surface->pitch / 4;
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    for (SDL_Rect r : rects) {
        SDL_Rect inside{};
        const SDL_Rect whole{0, 0, surface->w, surface->h};
        // Only the clipped part is kept, drawn and sent, so that undraw_feedback can write it back
        // without leaving the surface.
        if (!SDL_IntersectRect(&r, &whole, &inside)) continue;
        o.under_rects.push_back(inside);
        for (int y = inside.y; y < inside.y + inside.h; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
            // Image positions are counted from the unclipped corner, so clipping does not shift
            // the image. At scale 3, the seventh row below `top` reads image row 2.
            const uint32_t* from = &o.image[static_cast<size_t>((y - top) / scale) * image_width];
            // Kept before the row is blended. The runs never overlap, so no feedback pixel gets in
            // among the kept ones.
            o.under_pixels.insert(o.under_pixels.end(), row + inside.x, row + inside.x + inside.w);
            for (int x = inside.x; x < inside.x + inside.w; ++x) {
                const uint32_t over = from[(x - left) / scale];
                if (over >> 24 == 0xFF) row[x] = xrgb ? over : SDL_MapRGB(format, over >> 16 & 0xFF, over >> 8 & 0xFF, over & 0xFF);
                else if (over >> 24 != 0) row[x] = blended(row[x], over, format, xrgb);
            }
        }
        w.own.rects.push_back(inside);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Remembered so that undraw_feedback can tell whether the kept pixels still belong to the
    // window's surface.
    o.under_surface = surface;
    o.under_width = surface->w;
    o.under_height = surface->h;
}

}  // namespace

// Appends to `state` a 0 for no feedback, or a 1 and three bytes for each cell. It works from
// o.feedback, which must be set before, and leaves the cells and grid that draw_feedback uses.
void feedback_state(FeedbackOverlay& o, const PictureRect& picture, std::vector<uint8_t>& state) {
    if (o.feedback == Feedback{}) {
        o.cells = FeedbackCells{};
        state.push_back(0);
        return;
    }
    o.grid = feedback_grid(picture.width, picture.height);
    o.cells = feedback_cells(o.feedback, o.grid.columns, o.grid.rows, FeedbackLayout::over_picture, true);
    state.push_back(1);
    for (const FeedbackCell& cell : o.cells.cells)
        state.insert(state.end(), {cell.glyph, static_cast<uint8_t>(cell.ink), static_cast<uint8_t>(cell.paper)});
}

void undraw_feedback(SdlWindow& w) {
    FeedbackOverlay& o = w.overlay;
    // Also the way out on the renderer's path, which keeps no pixels.
    if (o.under_rects.empty()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    // A new surface (the window changed size) is drawn and sent whole anyway: nothing of the
    // old one is put back into it, nor sent again.
    const bool same = surface && surface == o.under_surface && surface->w == o.under_width && surface->h == o.under_height;
    if (!same) {
        o.under_rects.clear();
        o.under_pixels.clear();
        return;
    }
    if (!(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
        const int pitch = surface->pitch / 4;
        auto* pixels = static_cast<uint32_t*>(surface->pixels);
        // Walks the kept pixels in the order draw_over_surface stored them: rectangle by
        // rectangle, row by row.
        size_t at = 0;
        for (const SDL_Rect& r : o.under_rects)
            for (int y = r.y; y < r.y + r.h && at + static_cast<size_t>(r.w) <= o.under_pixels.size(); ++y, at += static_cast<size_t>(r.w))
                std::copy_n(o.under_pixels.begin() + static_cast<std::ptrdiff_t>(at), r.w, pixels + static_cast<size_t>(y) * pitch + r.x);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    // Handed to draw_feedback, which has these places sent even if no feedback covers them any
    // more.
    o.left_rects = std::move(o.under_rects);
    o.under_rects.clear();
    o.under_pixels.clear();
}

void draw_feedback(SdlWindow& w, const PictureRect& picture) {
    FeedbackOverlay& o = w.overlay;
    const bool own = sdl_window_draws_itself(w);
    if (own) {
        // What the last feedback covered is sent again, as the picture it now shows.
        w.own.rects.insert(w.own.rects.end(), o.left_rects.begin(), o.left_rects.end());
        o.left_rects.clear();
        // The pixels kept for the last picture are dropped without being put back, as the picture
        // has been drawn since.
        o.under_rects.clear();
        o.under_pixels.clear();
    }
    // Tested only after the block above, so that feedback which has just gone is also cleared from
    // the screen.
    if (!o.cells.any) return;
    if (own) draw_over_surface(w, o, picture);
    else draw_over_renderer(w, o, picture);
}

// Call it while the renderer still exists, since destroying an SDL renderer frees its textures as
// well. The feedback itself is reset too.
void close_feedback(FeedbackOverlay& o) {
    if (o.texture) SDL_DestroyTexture(o.texture);
    o = FeedbackOverlay{};
}

}  // namespace hollomer
