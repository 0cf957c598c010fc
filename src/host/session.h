// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the program on this machine: picks the front end, wires the emulated PC to the
// host's outputs, runs the demo and reports how it ended.
#pragma once

#include "host/host_options.h"

namespace hollomer {

// Returns the process exit status.
int run_session(const ParsedCommandLine& command_line);

}  // namespace hollomer
