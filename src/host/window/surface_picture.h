// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window drawn by the program itself, for machines whose "accelerated" renderer would be a
// software rasterizer: mode 13h stretched nearest-neighbour into the window's 32-bit pixels,
// only the part of the display that changed since the picture was last drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/window/window_layout.h"
#include "platform/machine.h"

namespace hollomer {

// Where each display pixel lands in a picture: window column x (row y) of the picture shows
// the display column (row) whose area holds its centre, as a GPU's nearest-neighbour sampling
// does.
struct PictureMap {
    PictureRect picture;
    // Display column c: picture columns [first_column[c], first_column[c + 1]); likewise rows.
    std::array<int, screen_width + 1> first_column{};
    std::array<int, screen_height + 1> first_row{};
};
PictureMap map_picture(const PictureRect& picture);

// 32-bit pixels with a pitch in words.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;
};

// A part of the display: rows [first, end), columns [first_column, end_column) of each.
struct RowRun {
    int first = 0;
    int end = 0;
    int first_column = 0;
    int end_column = screen_width;
};
inline constexpr RowRun whole_display{0, screen_height, 0, screen_width};

// That part drawn into its place in the picture, each colour index through colours (already
// in the target's pixel format).
void draw_mode13h_rows(std::span<const uint8_t> vga, const std::array<uint32_t, 256>& colours,
                       const PictureMap& map, PixelTarget target, const RowRun& run);

// Where mode 13h differs between two frames: runs of consecutive changed rows, each with the
// columns from the leftmost to the rightmost change in any of its rows.
void changed_rows(std::span<const uint8_t> before, std::span<const uint8_t> now, std::vector<RowRun>& runs);

}  // namespace hollomer
