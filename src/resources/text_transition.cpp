// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/text_transition.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/ports.h"

namespace hollomer {
namespace {

// Scrolls a new text screen in over page 0. Each round places one new row below the visible 25,
// slides it into view by scan lines, then rewrites the page one row further on.
constexpr int row_bytes = 160;
constexpr int scan_lines_per_row = 16;

void set_preset_row_scan(uint8_t value) {
    port_out(vga_crtc_index_port, crtc_preset_row_scan);
    port_out(vga_crtc_data_port, value);
}

}  // namespace

void text_screen_reveal(const TextScreen& old_screen, const TextScreen& new_screen) {
    auto page = text_page(0);
    std::copy(old_screen.begin(), old_screen.end(), page.begin());
    for (int i = 0; i < 25; ++i) {
        // Bytes 4000 to 4159, the row that the fine scroll uncovers.
        std::copy_n(new_screen.begin() + row_bytes * i, row_bytes, page.begin() + text_screen_bytes);
        for (int j = 1; j < scan_lines_per_row; ++j) {
            wait_retrace();
            set_preset_row_scan(static_cast<uint8_t>(j));
        }
        wait_retrace();
        set_preset_row_scan(0);
        // The coarse scroll by one row that matches the 16 scan lines just scrolled.
        const int kept = row_bytes * (i + 1);
        // At i = 0 this leaves old rows 1 to 24 and new row 0; at i = 24, only the new screen.
        auto out = std::copy(old_screen.begin() + kept, old_screen.end(), page.begin());
        std::copy(new_screen.begin(), new_screen.begin() + kept, out);
    }
}

}  // namespace hollomer
