// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a run can do its work, and whether it keeps what it wrote.
#pragma once

#include "host/host_options.h"

namespace hollomer {

// A run that ended well, or was stopped by Ctrl+C or SIGTERM (its outputs completed with what
// it made), keeps its output files; one that failed (status 1 or 2) leaves none new, and what
// stood under their names stays as it was.
bool outputs_kept(int status);

// A headless run has no keyboard: one whose demo would wait for keys (the configuration
// screen) with no --keys to give them is refused before it starts, in one line (false).
bool headless_run_has_keys(const ParsedCommandLine& command_line);

}  // namespace hollomer
