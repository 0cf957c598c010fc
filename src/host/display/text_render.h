// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text mode as the VGA shows it: 80x25 cells of 8x16 (or 9x16) pixels from the ROM font, the
// 16 attribute colours, blinking, the cursor, and the preset row scan shift.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace hollomer {

inline constexpr int text_cell_height = 16;

struct TextRenderOptions {
    int cell_width = 9;          // 8, or 9 as the VGA's 720x400 text mode
    bool blink_phase_on = true;  // characters with the blink attribute are shown
    bool cursor_phase_on = true; // the cursor (when visible) is shown
};

// The VGA blinks from the vertical retrace count: the cursor toggles every 8 frames (a 16-frame
// cycle), characters with the blink attribute every 16 frames (a 32-frame cycle). Both start
// in their shown phase.
TextRenderOptions text_blink_phases(int64_t retraces, int cell_width = 9);

int text_render_width(const TextRenderOptions& options);    // 640 or 720
inline constexpr int text_render_height = 400;

// The 16 text colours as RGB24.
const uint8_t* text_colour_rgb(int colour);

// RGB24, text_render_width x 400.
void render_text_rgb24(const Machine& m, const TextRenderOptions& options, std::span<uint8_t> out);

}  // namespace hollomer
