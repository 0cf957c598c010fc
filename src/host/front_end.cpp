// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/front_end.h"

#include <iostream>

namespace hollomer {

// Tries a window first and then the terminal, going on to the second only under the automatic
// choice. A front end asked for by name has no fallback: if it cannot open, the reason is printed
// and failed is set. A null front_end without failed therefore means headless.
FrontEndChoice choose_front_end(const HostOptions& options, bool usage_only) {
    FrontEndChoice choice;
    // The usage text overrides the options, so nothing is opened for it.
    const FrontEndKind kind = usage_only ? FrontEndKind::headless : options.front_end;
    std::string why_no_window, why_no_terminal;
    if (kind == FrontEndKind::window || kind == FrontEndKind::automatic) {
        choice.front_end = open_window_front_end(options, why_no_window);
        if (!choice.front_end && kind == FrontEndKind::window) {
            std::cerr << "hollomer: cannot open a window: " << why_no_window << "\n";
            choice.failed = true;
            return choice;
        }
    }
    // Without a window, the terminal we were started from shows the demo.
    if (!choice.front_end && (kind == FrontEndKind::terminal || kind == FrontEndKind::automatic)) {
        choice.front_end = open_terminal_front_end(options, why_no_terminal);
        if (!choice.front_end && kind == FrontEndKind::terminal) {
            std::cerr << "hollomer: cannot play in the terminal: " << why_no_terminal << "\n";
            choice.failed = true;
            return choice;
        }
    }
    // Only here are both reasons known, so the automatic choice reports them together.
    if (!choice.front_end && kind == FrontEndKind::automatic)
        std::cerr << "hollomer: no display available (" << why_no_window << "; " << why_no_terminal
                  << "); running headless\n";
    return choice;
}

}  // namespace hollomer
