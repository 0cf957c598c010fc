// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_layout.h"

#include <algorithm>

#include "platform/machine.h"

namespace hollomer {

// Turns an output size into a picture rectangle by integer arithmetic alone, keeping no state.
// window_picture picks the path: whole steps through centred_picture, or the largest 4:3 area
// through fitted_picture. centred_picture also falls back to the fitted area when not even one
// step fits.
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
    // preferred_scale returns at least 1 even where nothing fits; the clamp turns that into 0 and
    // so into the fallback.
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

PictureRect fitted_picture(int output_width, int output_height) {
    PictureRect r;
    // Multiplying before dividing keeps precision: 1000x800 gives min(1000, 1066) by min(800,
    // 750), so 1000x750. Negative sizes end as 0.
    r.width = std::max(std::min(output_width, output_height * 4 / 3), 0);
    r.height = std::max(std::min(output_height, output_width * 3 / 4), 0);
    r.x = (output_width - r.width) / 2;
    r.y = (output_height - r.height) / 2;
    return r;
}

WindowPicture window_picture(int output_width, int output_height, bool fit, bool fullscreen) {
    WindowPicture p;
    if (!fit) {
        // Scale 0 asks for the largest step: at 2560x1440 a window gets step 6, fullscreen step 5.
        p.rect = centred_picture(output_width, output_height, fullscreen ? preferred_scale(output_width, output_height) : 0);
        return p;
    }
    p.rect = fitted_picture(output_width, output_height);
    // 1000x750 is no whole step; rounding up gives 4 across and 4 down, so 1280x800 is shrunk.
    const bool whole_step = p.rect.width % picture_step_width == 0 && p.rect.height % picture_step_height == 0;
    if (!whole_step)
        p.shrunk_from = Mode13hMultiple{(p.rect.width + screen_width - 1) / screen_width,
                                        (p.rect.height + screen_height - 1) / screen_height};
    return p;
}

}  // namespace hollomer
