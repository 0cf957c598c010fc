// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes in memory, the DAC, and the two fade steps.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hollomer {

// 256 entries of red, green, blue (0-63), entry e at bytes 3e, 3e + 1, 3e + 2.
using Palette = std::array<uint8_t, 768>;

struct Rgb {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};

// Read the 768 bytes of an archive entry (via the run-wide archive file).
void load_palette(std::string_view name, Palette& palette);

// Send all 256 entries to the DAC (as greys in oldskool mode).
void set_dac_palette(const Palette& palette);

Rgb get_palette_entry(const Palette& palette, int index);
void set_palette_entry(Palette& palette, int index, int red, int green, int blue);

// Step k (0..n) of an n-step linear fade of working toward target, in place. Step 0 records
// working as the fade's start in the run-wide fade start store.
void palette_blend(int n, int k, Palette& working, const Palette& target);

// One fixed step of entries first..last toward target: 2 per call on the far side of 32,
// 1 on the near side.
void palette_step_toward(int first, int last, Palette& working, const Palette& target);

// Forget the recorded fade start (tests; the store starts at zero).
void reset_fade_store();

}  // namespace hollomer
