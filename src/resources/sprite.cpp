// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/sprite.h"

#include <cmath>

namespace hollomer {
namespace {

// Draws image records through one shared loop. It takes the size from sprite_size, walks the
// pixels row by row, clips them to the screen and hands each destination byte with its image pixel
// to plot. The two drawers differ only in the plot they pass, so a change to the clipping here
// affects both.
template <typename Plot>
void for_each_sprite_pixel(int16_t x, int16_t y, std::span<const uint8_t> image,
                           std::span<uint8_t> destination, Plot plot) {
    SpriteSize size = sprite_size(image);
    for (int row = 0; row < size.height; ++row) {
        for (int col = 0; col < size.width; ++col) {
            size_t at = 4 + static_cast<size_t>(row) * size.width + col;
            // Pixels are stored in drawing order, so once one is missing all later ones are too.
            if (at >= image.size()) return;
            int px = x + col, py = y + row;
            if (0 < py && py < 200 && 0 < px && px < 320) {
                size_t d = static_cast<size_t>(320 * py + px);
                if (d < destination.size()) plot(destination[d], image[at]);
            }
        }
    }
}

}  // namespace

SpriteSize sprite_size(std::span<const uint8_t> image) {
    if (image.size() < 4) return {};
    // A width word of 2560 gives 320; 20 gives 2.5, rounded to 2, and 28 gives 3.5, rounded to 4.
    return {static_cast<int>(std::nearbyint(image_width_word(image) / 8.0)), image[2]};
}

uint16_t image_width_word(std::span<const uint8_t> image) {
    return image.size() < 2 ? 0 : static_cast<uint16_t>(image[0] | image[1] << 8);
}

void set_image_header(std::span<uint8_t> image, uint16_t width_word, uint16_t height_word) {
    if (image.size() < 4) return;
    image[0] = static_cast<uint8_t>(width_word);
    image[1] = static_cast<uint8_t>(width_word >> 8);
    image[2] = static_cast<uint8_t>(height_word);
    image[3] = static_cast<uint8_t>(height_word >> 8);
}

void draw_sprite(int16_t x, int16_t y, std::span<const uint8_t> image, std::span<uint8_t> destination) {
    for_each_sprite_pixel(x, y, image, destination, [](uint8_t& d, uint8_t v) {
        if (v != 0) d = v;
    });
}

void draw_sprite_masked(int16_t x, int16_t y, std::span<const uint8_t> image,
                        std::span<uint8_t> destination, int16_t mask) {
    for_each_sprite_pixel(x, y, image, destination, [mask](uint8_t& d, uint8_t v) {
        // The comparison is made at int width, so a mask outside 0 to 255 matches no pixel and the
        // whole image is written.
        if (d != mask) d = v;
    });
}

}  // namespace hollomer
