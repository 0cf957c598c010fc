// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ball shapes (VECTORS.DAT): read, morphed, turned, projected and drawn by their scene.
#include "fuzz_support.h"
#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("VECTORS.DAT", data, size);
    fuzz::run_bounded(vector_balls, 120, 4000);
    return 0;
}
