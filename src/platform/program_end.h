// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way out of the program. Whatever ends it (the end screen, the usage text, Esc on the
// configuration screen, a start-up failure, the user closing the window) unwinds to the host's
// main through this, so that files are flushed and the display is released cleanly.
#pragma once

namespace hollomer {

struct ProgramEnd {
    int status = 0;
};

[[noreturn]] void end_program(int status);

}  // namespace hollomer
