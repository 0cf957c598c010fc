// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display as the page shows it: pictures as RGBA for a canvas, and the text screen as HTML
// and as plain text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/capture/sharp_scaler.h"
#include "platform/machine.h"

namespace hollomer {

// An RGB24 picture (render_display's) as RGBA for a canvas, into `rgba` (resized to fit; its
// buffer can be kept from one frame to the next).
void rgb_to_rgba(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& rgba);

// The mode 13h picture (320x200) through the DAC as RGBA for a canvas, the same pixels as
// render_display's, into `rgba` (resized to fit): its rows [first_row, end_row), the others
// kept as they were.
void mode13h_to_rgba(const Machine& m, std::vector<uint8_t>& rgba, int first_row = 0, int end_row = screen_height);

// A part of a picture, in pixels; empty when width or height is 0.
struct PictureBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest box holding every pixel that differs between two pictures of the same size,
// `width` pixels wide, of `pixel_bytes` bytes a pixel (RGBA's 4, RGB's 3, mode 13h's colour
// numbers 1).
PictureBox changed_box(std::span<const uint8_t> before, std::span<const uint8_t> after, int width, int pixel_bytes = 4);

// An RGBA picture `width` pixels wide made `rows.first.size()` rows tall by the taps of
// sharp_scale_taps (every row repeated to the next whole multiple, then averaged down), into
// `out` (resized to fit). Only the rows [first_row, end_row) of `out` are made; the others keep
// what they held.
void scale_rows_rgba(const std::vector<uint8_t>& rgba, int width, const ScaleTaps& rows, std::vector<uint8_t>& out,
                     int first_row, int end_row);

// The rows of a picture scaled by `rows` that take anything from the source rows
// [source_row, source_row + count): as { first, end }.
std::pair<int, int> scaled_rows_of(const ScaleTaps& rows, int source_row, int count);

// The 80x25 text screen as HTML: one line per row, CP437 characters as Unicode, each run of one
// attribute a <span class="fN bN"> (foreground and background colour numbers, "k" when it
// blinks).
std::string text_screen_html(const Machine& m);

// The same 80x25 characters as plain text (rows separated by "\n"), for reading the screen.
std::string text_screen_text(const Machine& m);

}  // namespace hollomer
