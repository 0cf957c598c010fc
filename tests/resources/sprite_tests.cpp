// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "resources/sprite.h"

namespace hollomer {
namespace {

// Draws small images and checks which pixels change, mainly at the screen's edges. An image is a
// 4-byte header, holding the width times 8 and the height as 16-bit words with the low byte first,
// followed by one byte per pixel, row by row; the header is written over the first four filler
// bytes here. The sprite tests draw into plain 320 by 200 buffers, while the last test copies
// images to and from the emulated screen and so has to set graphics mode first.
std::vector<uint8_t> solid_image(int width, int height, uint8_t colour) {
    std::vector<uint8_t> image(4 + width * height, colour);
    set_image_header(image, static_cast<uint16_t>(width * 8), static_cast<uint16_t>(height));
    return image;
}

TEST(Sprite, ClipsStrictlyAtZeroAndAtTheEdges) {
    std::vector<uint8_t> screen(64000, 0);
    auto ball = solid_image(20, 19, 9);
    draw_sprite(-5, 190, ball, screen);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The sprite covers columns -5 to 14 and rows 190 to 208. Rows stop at 199, and column
            // 0 stays dark although the sprite covers it, because only positions above zero are
            // drawn.
            bool lit = x >= 1 && x <= 14 && y >= 190 && y <= 199;
            ASSERT_EQ(screen[320 * y + x] == 9, lit) << x << "," << y;
        }
    std::fill(screen.begin(), screen.end(), 0);
    draw_sprite(0, 0, ball, screen);
    for (int i = 0; i < 320; ++i) EXPECT_EQ(screen[i], 0);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(screen[320 * y], 0);
    // Pixel 321 is column 1 of row 1, the first one drawn for a sprite placed at 0, 0.
    EXPECT_EQ(screen[321], 9);
}

TEST(Sprite, TransparencyAndMask) {
    std::vector<uint8_t> image = {16, 0, 1, 0, 0, 5};  // 2x1: colour 0 then 5
    std::vector<uint8_t> screen(64000, 0);
    screen[320 * 10 + 10] = 7;
    draw_sprite(10, 10, image, screen);
    EXPECT_EQ(screen[320 * 10 + 10], 7);  // colour 0 is transparent
    EXPECT_EQ(screen[320 * 10 + 11], 5);

    std::vector<uint8_t> stencil(64000, 0);
    stencil[320 * 10 + 10] = 3;  // only this pixel is inside the silhouette
    // The last argument is the mask value: pixels are written only where the destination differs
    // from it. Unlike draw_sprite, this copies colour 0 as well.
    draw_sprite_masked(10, 10, image, stencil, 0);
    EXPECT_EQ(stencil[320 * 10 + 10], 0);  // colour 0 written over non-zero
    EXPECT_EQ(stencil[320 * 10 + 11], 0);  // nothing where the destination holds the mask
}

TEST(Sprite, FullScreenWidthWordDrawsAll320Columns) {
    // The width word is 320 * 8 = 2560, which needs both of its bytes.
    auto image = solid_image(320, 2, 4);
    std::vector<uint8_t> screen(64000, 0);
    // Placed at row 1, as row 0 would not be drawn.
    draw_sprite(0, 1, image, screen);
    EXPECT_EQ(screen[320 * 1 + 319], 4);
    EXPECT_EQ(screen[320 * 2 + 1], 4);
    draw_sprite_masked(0, 1, image, screen, 0);
    EXPECT_EQ(screen[320 * 2 + 319], 4);
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

TEST(ImageCopy, PutAndGetRoundTripIncludingColourZero) {
    reset_machine();
    set_graphics_mode();
    fill_rectangle(0, 0, 319, 199, 9);
    std::vector<uint8_t> image = {24, 0, 2, 0, 1, 0, 2, 3, 4, 0};  // 3x2 with two zero pixels
    // Columns 317 to 319 and rows 198 to 199 put the image exactly into the bottom right corner,
    // with its zeros at (318, 198) and (319, 199).
    put_image(317, 198, image);
    EXPECT_EQ(read_pixel(318, 198), 0);  // colour 0 is copied too: put_image is opaque
    EXPECT_EQ(read_pixel(319, 199), 0);
    EXPECT_EQ(read_pixel(316, 198), 9);
    // Room for the 4 header bytes and 6 pixels. The corners passed to get_image are inclusive, so
    // 317 to 319 is a width of 3, and the comparison covers the header it writes.
    std::vector<uint8_t> back(10, 0xEE);
    get_image(317, 198, 319, 199, back);
    EXPECT_EQ(back, image);
}

}  // namespace
}  // namespace hollomer
