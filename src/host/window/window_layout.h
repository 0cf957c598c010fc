// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture goes in a window: the display is shown at 4:3, in whole steps of 320x240.
//
// Step N is 320N x 240N. Mode 13h (320x200) then takes N columns per pixel and 1.2N rows per
// pixel: only when N is a multiple of 5 are all pixel rows equally tall (1600x1200 is 5 x 6).
#pragma once

#include <optional>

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

// How many times each mode 13h pixel is repeated across and down.
struct Mode13hMultiple {
    int across = 1;
    int down = 1;
    bool operator==(const Mode13hMultiple&) const = default;
};

// Where and how the display goes in the window's output.
struct WindowPicture {
    PictureRect rect;
    // A fitted picture that is no whole step: mode 13h is first repeated to the next whole
    // multiple of 320x200 in each direction (every row and column as wide as the others), and
    // that is shrunk smoothly to rect, so that no row is taller than its neighbours. Otherwise
    // (nothing here) mode 13h is stretched nearest-neighbour straight to rect.
    std::optional<Mode13hMultiple> shrunk_from;
    bool operator==(const WindowPicture&) const = default;
};

// The picture in an output of width x height: the largest 4:3 picture when fitted; otherwise a
// window keeps the largest whole step it has room for (the one it was opened with, until the
// user resizes it) and fullscreen takes the step that suits the screen best, whatever step the
// window had.
WindowPicture window_picture(int output_width, int output_height, bool fit, bool fullscreen);

}  // namespace hollomer
