// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's feedback (host/viewer/feedback.h) drawn over the window's picture, between the
// drawing path's `draw` and its `show` (drawing_path.h), on either path: never into the
// display, so never into a screenshot, a recording or a frame log.
//
// SDL's renderer blends a texture of the cells over the picture it has just drawn whole. The
// program's own path draws only what changed, so the pixels under the feedback are kept when
// it is drawn and put back before the next picture is: the see-through shade is never laid
// twice, and only the feedback's rows of cells are sent again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/display/feedback_cells.h"
#include "host/display/feedback_picture.h"
#include "host/viewer/feedback.h"
#include "host/window/window_layout.h"

namespace hollomer {

struct SdlWindow;

struct FeedbackOverlay {
    Feedback feedback;                    // what the viewer is to be told (set by the front end)
    FeedbackGrid grid;                    // laid out for the picture as last drawn
    FeedbackCells cells;
    std::vector<uint32_t> image;          // the cells at one pixel per font pixel
    FeedbackCells image_cells;            // the cells `image` shows, at this cell height
    int image_cell_height = 0;
    // SDL's renderer: the cells as a texture, and the cells it holds.
    SDL_Texture* texture = nullptr;
    int texture_width = 0, texture_height = 0;
    std::vector<FeedbackCell> texture_cells;
    // The program's own drawing: what lies under the feedback drawn on the surface.
    // SDL may give a new surface of another size at the old one's address, so its size counts.
    SDL_Surface* under_surface = nullptr;
    int under_width = 0, under_height = 0;
    std::vector<SDL_Rect> under_rects;
    std::vector<uint32_t> under_pixels;
    std::vector<SDL_Rect> left_rects;     // put back before this picture: to be sent with it
};

// Lays the feedback out over `picture` and adds what decides its pixels to `state` (so that
// a window showing the same feedback over the same display draws nothing).
void feedback_state(FeedbackOverlay& overlay, const PictureRect& picture, std::vector<uint8_t>& state);

// Before the drawing path draws: on the program's own path, the pixels under the last
// feedback put back.
void undraw_feedback(SdlWindow& w);

// After it has drawn: the feedback over the picture (and, on the program's own path, its
// rectangles and those it left added to what is sent).
void draw_feedback(SdlWindow& w, const PictureRect& picture);

void close_feedback(FeedbackOverlay& overlay);

}  // namespace hollomer
