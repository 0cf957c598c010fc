// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor texture (FLOOR.GFX) and its palette: loaded and drawn by their scene.
#include "fuzz_support.h"
#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    const size_t palette = size < 768 ? size : 768;
    fuzz::open_archive_bytes(fuzz::archive_of(
        {{"FLOOR.PAL", {data, data + palette}}, {"FLOOR.GFX", {data + palette, data + size}}}));
    // Every texel the texture holds is reached by the first frames; later ones only turn it.
    fuzz::run_bounded(rotating_floor, 3, 4000);
    return 0;
}
