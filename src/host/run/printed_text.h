// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the demo prints on the emulated console (the usage screen), kept as it is printed.
#pragma once

#include <cstdint>
#include <string>

namespace hollomer {

// One print_text or print_line of the emulated console.
struct PrintedText {
    std::string text;
    uint8_t attribute = 0x07;
    bool line_end = false;
};

}  // namespace hollomer
