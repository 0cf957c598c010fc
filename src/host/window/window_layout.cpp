// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_layout.h"

#include <algorithm>

namespace hollomer {

int largest_scale_that_fits(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return std::min(width / picture_step_width, height / picture_step_height);
}

int preferred_scale(int width, int height) {
    const int largest = largest_scale_that_fits(width, height);
    if (largest >= 5) return largest - largest % 5;
    return std::max(largest, 1);
}

PictureRect centred_picture(int output_width, int output_height, int scale) {
    const int largest = largest_scale_that_fits(output_width, output_height);
    if (scale <= 0 || scale > largest) scale = largest;
    PictureRect r;
    if (scale > 0) {
        r.width = picture_step_width * scale;
        r.height = picture_step_height * scale;
    } else {
        // Smaller than 320x240: the largest 4:3 area, whatever its rows look like.
        return fitted_picture(output_width, output_height);
    }
    r.x = (output_width - r.width) / 2;
    r.y = (output_height - r.height) / 2;
    return r;
}

}  // namespace hollomer

namespace hollomer {

PictureRect fitted_picture(int output_width, int output_height) {
    PictureRect r;
    r.width = std::max(std::min(output_width, output_height * 4 / 3), 0);
    r.height = std::max(std::min(output_height, output_width * 3 / 4), 0);
    r.x = (output_width - r.width) / 2;
    r.y = (output_height - r.height) / 2;
    return r;
}

}  // namespace hollomer
