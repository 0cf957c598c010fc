// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The greetings (GREETZ.DAT): read, and scrolled through the panel from first to last position.
#include "fuzz_support.h"
#include "scenes/plasma_greetings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("GREETZ.DAT", data, size);
    PlasmaGreetings scene;
    greetings_load(scene);
    const int last = greetings_last_scroll_m(static_cast<int>(scene.greetings.size()));
    // Every position's text would take too long for a long list; a spread of them does.
    const int step = 1 + (199 - last) / 64;
    for (int m = 199; m >= last; m -= step) greetings_compose(scene, m);
    greetings_compose(scene, last);
    return 0;
}
