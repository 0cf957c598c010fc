// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/display/feedback_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/rom_font.h"

namespace hollomer {

// Places the feedback's character cells over a picture and turns them into pixels. feedback_grid
// derives the font height, the scale and the centred position from the picture's size alone.
// paint_feedback then draws at one pixel per font pixel and knows nothing of the scale or the
// position, so its caller applies both.
uint32_t feedback_argb(FeedbackColour colour) {
    switch (colour) {
        case FeedbackColour::clear: return 0x00000000;
        case FeedbackColour::shade: return 0xB4000000;
        case FeedbackColour::black: return 0xFF000000;
        case FeedbackColour::grey: return 0xFFAAAAAA;
        case FeedbackColour::white: return 0xFFFFFFFF;
        case FeedbackColour::yellow: return 0xFFFFFF55;
        case FeedbackColour::red: return 0xFFC00000;
        case FeedbackColour::dark_grey: return 0xFF555555;
    }
    return 0;
}

FeedbackGrid feedback_grid(int picture_width, int picture_height) {
    FeedbackGrid grid;
    // Below 480 rows the 8x8 font, so that the keys still fit; above, 8x16 scaled by the whole
    // number nearest to the picture's height over 480.
    if (picture_height < 480) {
        grid.cell_height = 8;
        // A height of 400 gives scale 1 and 50 rows; below 240 the division yields 0, which the
        // lower bound lifts to 1.
        grid.scale = std::max(1, picture_height / 240);
    } else {
        // At 1920x1080, 2.25 rounds to 2, so cells are 16x32 and the grid is 120 by 33.
        grid.scale = std::max(1, static_cast<int>(std::nearbyint(picture_height / 480.0)));
    }
    const int cell_w = feedback_cell_width * grid.scale, cell_h = grid.cell_height * grid.scale;
    grid.columns = std::max(0, picture_width / cell_w);
    grid.rows = std::max(0, picture_height / cell_h);
    // Half of what the whole cells leave over goes before the grid: at 1080 rows, 24 remain and y
    // is 12.
    grid.x = (picture_width - grid.columns * cell_w) / 2;
    grid.y = (picture_height - grid.rows * cell_h) / 2;
    return grid;
}

void paint_feedback(const FeedbackCells& cells, int cell_height, std::vector<uint32_t>& argb) {
    const int width = cells.columns * feedback_cell_width;
    // Zero is fully transparent, so the clear cells skipped below need no writing.
    argb.assign(static_cast<size_t>(width) * cells.rows * cell_height, 0);
    for (int row = 0; row < cells.rows; ++row)
        for (int column = 0; column < cells.columns; ++column) {
            const FeedbackCell& cell = cells.at(column, row);
            if (cell.ink == FeedbackColour::clear && cell.paper == FeedbackColour::clear) continue;
            const uint32_t ink = feedback_argb(cell.ink), paper = feedback_argb(cell.paper);
            for (int y = 0; y < cell_height; ++y) {
                const uint8_t bits = cell_height == 8 ? rom_font_8x8[cell.glyph][y] : rom_font_8x16[cell.glyph][y];
                uint32_t* out = &argb[(static_cast<size_t>(row) * cell_height + y) * width + column * feedback_cell_width];
                // The top bit is the leftmost pixel.
                for (int x = 0; x < feedback_cell_width; ++x) out[x] = bits & (0x80 >> x) ? ink : paper;
            }
        }
}

}  // namespace hollomer
