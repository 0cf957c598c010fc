// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display as the frame log sees it: its mode's name and a hash of what it shows.
#pragma once

#include <string>

#include "platform/machine.h"

namespace hollomer {

// "13h" or "text".
const char* display_mode_name(const Machine& m);

// SHA-256 (lower-case hex) of what the display shows: mode 13h as RGB24 through the DAC, text
// mode as page 0 bytes 0-4159, preset row scan, cursor row, column and visibility.
std::string display_sha256(const Machine& m);

}  // namespace hollomer
