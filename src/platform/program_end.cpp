// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_end.h"

namespace hollomer {

void end_program(int status) { throw ProgramEnd{status}; }

}  // namespace hollomer
