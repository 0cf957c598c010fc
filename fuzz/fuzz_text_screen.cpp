// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text screens: loaded as the configuration screen and the end screen load them, and one
// revealed over the other.
#include "fuzz_support.h"
#include "platform/platform.h"
#include "resources/text_screen_load.h"
#include "resources/text_transition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    const size_t half = size / 2;
    fuzz::open_archive_bytes(fuzz::archive_of({{"CONFIG.SCR", {data, data + half}}, {"END.SCR", {data + half, data + size}}}));
    set_text_mode();
    TextScreen config{}, end{};
    load_text_screen("CONFIG.SCR", config);
    load_text_screen("END.SCR", end);
    text_screen_reveal(config, end);
    return 0;
}
