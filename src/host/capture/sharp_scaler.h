// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Sharp bilinear" scaling of a pixel-art picture: every source pixel is first repeated a whole
// number of times (the smallest multiple at or above the target size), then the result is
// averaged down to the target by area. Pixels stay crisp, and no row or column comes out
// thicker than its neighbours by a whole pixel; where the target is an exact multiple the
// result is pure nearest-neighbour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hollomer {

// For each output column (or row): the first source pixel it takes from and the weights of the
// ones from there on, in 1/16384ths that add up to 16384.
struct ScaleTaps {
    std::vector<int32_t> first;
    std::vector<int32_t> offset;   // into weights; offset[i + 1] - offset[i] taps for output i
    std::vector<uint16_t> weights;
};

inline constexpr int scale_weight_bits = 14;

ScaleTaps sharp_scale_taps(int source_size, int target_size);

struct SharpScaler {
    int source_width = 0;
    int source_height = 0;
    int target_width = 0;
    int target_height = 0;
    ScaleTaps columns;
    ScaleTaps rows;
    // The source rows that the output row being made takes, scaled across (8 fraction bits):
    // a few rows, each widened once, so that the memory does not grow with the picture.
    int rows_kept = 0;                 // the most source rows an output row takes
    std::vector<uint16_t> widened;     // rows_kept rows, source row r in slot r % rows_kept
    std::vector<int> widened_row;      // the source row each slot holds (-1: none)
};

SharpScaler make_sharp_scaler(int source_width, int source_height, int target_width, int target_height);

// RGB24 in at the source size, RGB24 out at the target size (row stride in bytes).
void sharp_scale_rgb24(SharpScaler& scaler, std::span<const uint8_t> source, uint8_t* target,
                       int target_stride);

// One plane of values with 8 fraction bits (a colour component worked out more finely than the
// 8 bits it ends in) to 8-bit values at the target size, rounded once.
void sharp_scale_plane(SharpScaler& scaler, std::span<const uint16_t> source, uint8_t* target,
                       int target_stride);

}  // namespace hollomer
