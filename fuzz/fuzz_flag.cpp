// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flag picture (FLAG.GFX): read row by row and waved by its scene.
#include "fuzz_support.h"
#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("FLAG.GFX", data, size);
    // The first frames wave every pixel the flag holds.
    fuzz::run_bounded(flag_memorial, 4, 4000);
    return 0;
}
