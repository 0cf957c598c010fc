// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a display snapshot becomes a video frame at the video's size, in the pixel layout its
// encoder takes. Mode 13h is worked from the palette-indexed pixels: each of the 256 colours is
// converted once, and the scaler runs on the converted planes, so nothing is converted per
// output pixel; colour subsampling is the same area average at half the size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/capture/display_snapshot.h"
#include "host/capture/sharp_scaler.h"
#include "platform/machine.h"

namespace hollomer {

enum class VideoPixels {
    yuv420,   // BT.709, limited range, colour at half the size across and down (centred)
    gbr,      // three full-size planes: green, blue, red (lossless)
    rgb24,    // one plane of RGB triplets (lossless)
};

// Where the frame's planes are: data[i] with linesize[i] bytes a row.
struct VideoPlanes {
    std::array<uint8_t*, 3> data{};
    std::array<int, 3> linesize{};
};

// What one thread keeps to paint frames: scalers for both display modes and scratch memory.
struct VideoPainter {
    VideoPixels pixels = VideoPixels::yuv420;
    int width = 0;
    int height = 0;
    SharpScaler full[2];     // [0] mode 13h, [1] text mode: to the video size
    SharpScaler half[2];     // the same to half the size (yuv420's colour planes)
    Machine text_machine;    // for the text renderer
    std::vector<uint8_t> rgb;
    std::array<std::vector<uint16_t>, 3> source;   // the picture's planes, 8 fraction bits
};

VideoPainter make_video_painter(VideoPixels pixels, int width, int height);

void paint_video_frame(VideoPainter& painter, const DisplaySnapshot& snapshot, const VideoPlanes& out);

// One RGB colour as BT.709 limited-range Y, Cb, Cr with 8 fraction bits.
std::array<uint16_t, 3> rgb_to_yuv709(uint8_t r, uint8_t g, uint8_t b);

}  // namespace hollomer
