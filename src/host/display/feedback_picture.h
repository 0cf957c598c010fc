// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback's cells (feedback_cells.h) as pixels, in the VGA's own font: 8 pixels across a
// cell and 16 (or 8, for small pictures) down, 0xAARRGGBB words with alpha, clear where the
// picture shows through. A window draws them over its picture, scaled up by a whole number.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/feedback_cells.h"
#include "host/display/text_render.h"

namespace hollomer {

inline constexpr int feedback_cell_width = 8;

// A colour of the feedback as 0xAARRGGBB ("shade" a see-through black, "clear" nothing).
uint32_t feedback_argb(FeedbackColour colour);

// How the feedback's cells lie over a picture of width x height pixels: whole multiples of
// the font's size, about 80 columns by 30 rows whatever the picture's size.
struct FeedbackGrid {
    int columns = 0;
    int rows = 0;
    int cell_height = text_cell_height;   // 16, or 8 for small pictures
    int scale = 1;                        // each font pixel as scale x scale
    int x = 0, y = 0;                     // the first cell's place in the picture
    bool operator==(const FeedbackGrid&) const = default;
};
FeedbackGrid feedback_grid(int picture_width, int picture_height);

// The cells at one pixel per font pixel: columns x 8 by rows x cell_height.
void paint_feedback(const FeedbackCells& cells, int cell_height, std::vector<uint32_t>& argb);

}  // namespace hollomer
