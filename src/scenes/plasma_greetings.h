// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Plasma and greetings: a palette-cycled plasma cloud behind a framed window in which the
// greetings scroll up, hold and fade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/palette.h"
#include "resources/sprite.h"

namespace hollomer {

inline constexpr int greetings_line_bytes = 28;
inline constexpr int greetings_fade_frames = 256;
inline constexpr int greetings_hold_frames = 256;
inline constexpr int greetings_fade_out_steps = 64;
inline constexpr int greetings_first_scroll_m = 199;
inline constexpr uint8_t border_centre_colour = 223;
inline constexpr uint8_t border_side_colour = 213;
inline constexpr int greetings_colour_offset = 208;

struct PlasmaGreetings {
    std::vector<uint8_t> screen_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    std::vector<uint8_t> plasma_image = std::vector<uint8_t>(full_screen_image_bytes, 0);
    Palette plasma_palette{};
    Palette working_palette{};
    Palette black_palette{};
    std::vector<std::string> greetings;              // line o at index o - 1, 28 bytes each
};

// Last scroll position: m runs from 199 down to this, 90 + 10 x N steps.
int greetings_last_scroll_m(int line_count);

// Entries 1 to 192 of the palette move one index down; entry 1 goes to 192.
void rotate_plasma_palette(Palette& palette);

// The 3-pixel frame with its two cut corners, into a 320 x 200 pixel buffer.
void draw_plasma_border(uint8_t* pixels);

// Set-up up to the fade-in: palette, cloud, black DAC, border, shown on the display.
void greetings_setup(PlasmaGreetings& scene);

// Read "GREETZ.DAT": at most as many lines as the entry holds; none when it is missing or its
// count is below 1.
void greetings_load(PlasmaGreetings& scene);

// The text of scroll position m drawn into a fresh copy of the plasma image.
void greetings_compose(PlasmaGreetings& scene, int m);

// One scroll step at position m, all of it: compose, two rotations and uploads, show.
void greetings_scroll_step(PlasmaGreetings& scene, int m);

}  // namespace hollomer
