// The window drawn by the program itself, for machines whose "accelerated" renderer would be a
// software rasterizer: mode 13h stretched nearest-neighbour into the window's 32-bit pixels,
// only the display rows that changed since the picture was last drawn.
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
    std::array<int, screen_width> columns{};     // window columns per display column
    std::array<int, screen_height + 1> first_row{};   // display row r: picture rows [first_row[r], first_row[r + 1])
};
PictureMap map_picture(const PictureRect& picture);

// 32-bit pixels with a pitch in words.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;
};

// Display rows [first, end) drawn into their rows of the picture, each colour index through
// colours (already in the target's pixel format).
void draw_mode13h_rows(std::span<const uint8_t> vga, const std::array<uint32_t, 256>& colours,
                       const PictureMap& map, PixelTarget target, int first, int end);

// A run of display rows [first, end) that changed.
struct RowRun {
    int first = 0;
    int end = 0;
};
// The rows of mode 13h whose pixels differ between two frames, as runs.
void changed_rows(std::span<const uint8_t> before, std::span<const uint8_t> now, std::vector<RowRun>& runs);

}  // namespace hollomer
