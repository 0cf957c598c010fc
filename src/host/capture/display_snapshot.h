// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of what the display shows at one moment, small enough to hand to another thread:
// mode 13h as its palette-indexed pixels and the DAC, text mode as the state the text renderer
// reads. Turned into a picture there, away from the demo's thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/display/text_render.h"
#include "platform/machine.h"

namespace hollomer {

inline constexpr int snapshot_text_bytes = 4160;   // page 0: the 25 rows shown and the one below

struct DisplaySnapshot {
    DisplayMode mode = DisplayMode::text;
    std::array<uint8_t, screen_width * screen_height> pixels{};  // mode 13h: colour indices
    std::array<uint8_t, 768> palette{};                          // mode 13h: the DAC as RGB24
    std::array<uint8_t, snapshot_text_bytes> text{};             // text mode: page 0
    uint8_t preset_row_scan = 0;
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_visible = false;
    TextRenderOptions text_options{};                            // cell width and blink phases
};

// The display at retrace n (blinking follows the retrace count, as the VGA's does).
void take_display_snapshot(const Machine& m, int64_t retrace, DisplaySnapshot& out);

// True when both give the same picture.
bool same_picture(const DisplaySnapshot& a, const DisplaySnapshot& b);

// The picture at its own size: 320x200 in mode 13h, text_render_width x 400 in text mode.
int snapshot_width(const DisplaySnapshot& s);
int snapshot_height(const DisplaySnapshot& s);

// RGB24 at the snapshot's own size. text_machine is scratch for the text renderer (one per
// thread).
void render_snapshot_rgb24(const DisplaySnapshot& s, Machine& text_machine, std::vector<uint8_t>& out);

}  // namespace hollomer
