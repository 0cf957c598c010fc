// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C (SIGINT) and SIGTERM while a front end runs: the handler only notes the signal; the
// front end looks at it between frames and ends the program through the normal exit path.
#pragma once

namespace hollomer {

// Install the handlers (idempotent); the previous ones come back with restore_stop_signals.
void catch_stop_signals();
void restore_stop_signals();

// The signal that asked the program to stop, or 0.
int pending_stop_signal();

// Forget a noted signal (tests).
void clear_stop_signal();

// The exit status for a program ended by that signal: 128 + its number, as a shell reports it.
int stop_signal_status(int signal_number);

}  // namespace hollomer
