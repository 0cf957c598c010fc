// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The end text that stays on the terminal after the program has returned to the shell.
#pragma once

#include "platform/machine.h"

namespace hollomer {

// Writes the text screen to standard output with the cursor where the demo left it. A
// terminal narrower than the text screen gets each row cut at its width (a wrapped row would
// break the picture apart).
void leave_text_screen_on_terminal(const Machine& m);

}  // namespace hollomer
