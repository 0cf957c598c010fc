// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/display_snapshot.h"

#include <algorithm>
#include <cstring>

#include "platform/display_frame.h"

namespace hollomer {

// Copies what the display shows out of the machine, compares two such copies, and turns one into
// RGB24. The mode stored first decides which fields count: taking a snapshot fills just that
// mode's fields, so a reused one keeps stale data in the others. Comparing, measuring and
// rendering therefore branch on the mode before reading anything else.
void take_display_snapshot(const Machine& m, int64_t retrace, DisplaySnapshot& out) {
    out.mode = m.mode;
    if (m.mode == DisplayMode::mode13h) {
        out.pixels = m.vga;
        dac_to_rgb24(m.dac, out.palette);
        return;
    }
    std::copy_n(m.text.begin(), snapshot_text_bytes, out.text.begin());
    out.preset_row_scan = m.crtc.preset_row_scan;
    out.cursor_row = m.console.cursor_row;
    out.cursor_column = m.console.cursor_column;
    out.cursor_visible = m.console.cursor_visible;
    // The blink phases come from the retrace number passed in, so the same text at two retraces
    // can give different pictures.
    out.text_options = text_blink_phases(retrace);
}

bool same_picture(const DisplaySnapshot& a, const DisplaySnapshot& b) {
    if (a.mode != b.mode) return false;
    if (a.mode == DisplayMode::mode13h) return a.pixels == b.pixels && a.palette == b.palette;
    // Unchanged text still counts as a new picture once a blink or cursor phase flips.
    return a.text == b.text && a.preset_row_scan == b.preset_row_scan && a.cursor_row == b.cursor_row &&
           a.cursor_column == b.cursor_column && a.cursor_visible == b.cursor_visible &&
           a.text_options.cell_width == b.text_options.cell_width &&
           a.text_options.blink_phase_on == b.text_options.blink_phase_on &&
           a.text_options.cursor_phase_on == b.text_options.cursor_phase_on;
}

int snapshot_width(const DisplaySnapshot& s) {
    return s.mode == DisplayMode::mode13h ? screen_width : text_render_width(s.text_options);
}

int snapshot_height(const DisplaySnapshot& s) {
    return s.mode == DisplayMode::mode13h ? screen_height : text_render_height;
}

void render_snapshot_rgb24(const DisplaySnapshot& s, Machine& text_machine, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(snapshot_width(s)) * snapshot_height(s) * 3);
    if (s.mode == DisplayMode::mode13h) {
        // Each index picks three palette bytes: pixel 10 with colour 5 copies palette bytes 15-17
        // to out bytes 30-32.
        for (size_t i = 0; i < s.pixels.size(); ++i) std::memcpy(&out[3 * i], &s.palette[3 * s.pixels[i]], 3);
        return;
    }
    // The renderer reads a Machine, so the saved state overwrites these fields of the scratch one,
    // which must not be in use elsewhere meanwhile.
    std::copy(s.text.begin(), s.text.end(), text_machine.text.begin());
    text_machine.crtc.preset_row_scan = s.preset_row_scan;
    text_machine.console.cursor_row = s.cursor_row;
    text_machine.console.cursor_column = s.cursor_column;
    text_machine.console.cursor_visible = s.cursor_visible;
    render_text_rgb24(text_machine, s.text_options, out);
}

}  // namespace hollomer
