// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo font: its size, its load into the driver's buffer, and text drawn with it.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "resources/font.h"
#include "runtime/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("DEMOFONT.BMF", data, size);
    RunState& run = run_state();
    const int n = font_size("DEMOFONT.BMF");
    // A negative size counts as 0, so the buffer has at least 2 bytes; n = 99 gives 200.
    run.font.assign(2 * (static_cast<size_t>(n < 0 ? 0 : n) + 1), 0);
    load_font("DEMOFONT.BMF", run.font);
    std::string every(255, ' ');
    // Code c sits at index c - 1, so the string holds 1 to 255 and no zero byte.
    for (int c = 1; c < 256; ++c) every[static_cast<size_t>(c - 1)] = static_cast<char>(c);
    std::vector<uint8_t> screen(64000);
    for (int16_t y : {int16_t{-20}, int16_t{0}, int16_t{90}, int16_t{195}}) {
        // x comes to -30, -10, 80 and 185, so two of the starts lie left of the screen.
        int16_t x = static_cast<int16_t>(y - 10);
        draw_text(every, x, y, TextClip{-1, -1, 320, 200}, 16, 0, 1, run.font, screen);
    }
    return 0;
}
