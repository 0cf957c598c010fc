// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture goes in a window: the display is shown at 4:3, in whole steps of 320x240.
//
// Step N is 320N x 240N. Mode 13h (320x200) then takes N columns per pixel and 1.2N rows per
// pixel: only when N is a multiple of 5 are all pixel rows equally tall (1600x1200 is 5 x 6).
#pragma once

namespace hollomer {

inline constexpr int picture_step_width = 320;
inline constexpr int picture_step_height = 240;

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The largest step N whose 320N x 240N fits into width x height; 0 when not even 320x240 fits.
int largest_scale_that_fits(int width, int height);

// The step chosen for a given desktop (or fullscreen) area: the largest multiple of 5 that
// fits, so that every mode 13h row is equally tall; when none fits, the largest step that
// fits; at least 1.
int preferred_scale(int width, int height);

// The picture placed centred in an output of width x height at step `scale`. When that step
// does not fit (or scale is 0), the largest step that does; when no step fits, the largest 4:3
// rectangle.
PictureRect centred_picture(int output_width, int output_height, int scale);

// The largest 4:3 picture that fits, centred, whatever step it is (--scaling=fit).
PictureRect fitted_picture(int output_width, int output_height);

}  // namespace hollomer
