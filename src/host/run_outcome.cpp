// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run_outcome.h"

#include <csignal>
#include <iostream>

#include "driver/options.h"
#include "host/stop_signals.h"

namespace hollomer {

// Decides which exit statuses keep the output files (0 and those of SIGINT and SIGTERM, no other),
// and whether a headless run can get past the configuration screen.
bool outputs_kept(int status) {
    return status == 0 || status == stop_signal_status(SIGINT) || status == stop_signal_status(SIGTERM);
}

bool headless_run_has_keys(const ParsedCommandLine& command_line) {
    // With --keys given, the tail is not parsed at all.
    if (command_line.host.keys || !configuration_screen_shown(prepare_command_line(command_line.tail))) return true;
    std::cerr << "hollomer: the configuration screen waits for keys, and a headless run has no keyboard "
                 "(give --keys or -noconfig)\n";
    return false;
}

}  // namespace hollomer
