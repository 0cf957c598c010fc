// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display turned into pixels for a window texture (32-bit 0xAARRGGBB words).
//
// Mode 13h goes out at 320x200 and the renderer stretches it nearest-neighbour. Text mode is
// rendered at 720x400, then each pixel repeated a whole number of times across and down (the
// largest that stays within the picture) so that the renderer's smooth stretch to 4:3 only has
// the remaining fraction to cover: the glyphs stay sharp without uneven columns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/display/text_render.h"
#include "host/window/window_layout.h"
#include "platform/machine.h"

namespace hollomer {

inline constexpr int mode13h_pixels = screen_width * screen_height;

// The DAC's 256 entries as opaque 0xFFRRGGBB words, 6-bit values widened as for screenshots.
void dac_to_argb32(const Dac& dac, std::span<uint32_t, 256> out);

// The mode 13h picture through the DAC, 320x200 row by row.
void mode13h_to_argb32(const Machine& m, std::span<uint32_t, mode13h_pixels> out);

struct TextRepeat {
    int across = 1;
    int down = 1;
    bool operator==(const TextRepeat&) const = default;
};

// How often each text pixel is repeated for a picture of this size: the whole part of the
// stretch in each direction, at least 1.
TextRepeat text_repeat_for(const PictureRect& picture, int text_width);

// Text mode rendered with the given options and repeated; out holds
// (text width x across) x (400 x down) words. rgb is scratch space, kept between frames.
void text_to_argb32(const Machine& m, const TextRenderOptions& options, TextRepeat repeat,
                    std::vector<uint8_t>& rgb, std::span<uint32_t> out);

}  // namespace hollomer
