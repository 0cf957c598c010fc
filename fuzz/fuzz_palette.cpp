// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A palette entry: loaded, sent to the DAC in colour and in grey, and faded to and from.
#include "fuzz_support.h"
#include "resources/palette.h"
#include "runtime/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("TITLE.PAL", data, size);
    Palette loaded{}, working{}, black{};
    load_palette("TITLE.PAL", loaded);
    for (int16_t grey : {int16_t{0}, int16_t{1}}) {
        run_state().options.oldskool = grey;
        set_dac_palette(loaded);
    }
    for (int k = 0; k <= 64; k += 8) palette_blend(64, k, working, loaded);
    for (int k = 0; k <= 64; k += 8) palette_blend(64, k, working, black);
    palette_step_toward(0, 255, working, loaded);
    return 0;
}
