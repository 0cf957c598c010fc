// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_frame.h"

#include <algorithm>

namespace hollomer {

// Turns the machine's display state into plain bytes without changing it. display_state_bytes
// sizes the buffer for the current mode and then fills it with either the coloured picture or the
// text state. The picture path widens the palette once and then only looks up each pixel.
void dac_to_rgb24(const Dac& dac, std::span<uint8_t, 768> out) {
    for (int i = 0; i < 768; ++i) out[i] = widen_dac(dac.entries[i]);
}

void render_mode13h_rgb24(const Machine& m, std::span<uint8_t> out) {
    uint8_t rgb[768];
    dac_to_rgb24(m.dac, rgb);
    // A short buffer gets only the pixels that fit whole.
    size_t n = std::min(out.size() / 3, m.vga.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* c = rgb + 3 * m.vga[i];
        out[3 * i] = c[0];
        out[3 * i + 1] = c[1];
        out[3 * i + 2] = c[2];
    }
}

void text_display_state(const Machine& m, std::span<uint8_t, text_state_bytes> out) {
    // 26 rows of 160 bytes: the 25 shown and the one below.
    std::copy_n(m.text.begin(), 4160, out.begin());
    out[4160] = m.crtc.preset_row_scan;
    out[4161] = static_cast<uint8_t>(m.console.cursor_row);
    out[4162] = static_cast<uint8_t>(m.console.cursor_column);
    out[4163] = m.console.cursor_visible ? 1 : 0;
}

void display_state_bytes(const Machine& m, std::vector<uint8_t>& out) {
    if (m.mode == DisplayMode::mode13h) {
        out.resize(static_cast<size_t>(screen_width) * screen_height * 3);
        render_mode13h_rgb24(m, out);
    } else {
        out.resize(text_state_bytes);
        // The span is made after the resize, which may move the buffer.
        text_display_state(m, std::span<uint8_t, text_state_bytes>(out.data(), text_state_bytes));
    }
}

}  // namespace hollomer
