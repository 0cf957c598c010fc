// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the PC's text screen shows before the demo starts: a DOS prompt with the command that
// started it, in light grey on black.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace hollomer {

// Writes the prompt screen into text page 0 and puts the console's cursor on the line below
// the command, as DOS leaves it for the program it starts.
void write_dos_prompt_screen(Machine& m, std::string_view command_tail);

}  // namespace hollomer
