// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C (SIGINT), SIGTERM and a hang-up (SIGHUP: the terminal closed, the ssh session lost)
// while the program runs: the handler only notes the signal; the run looks at it between
// frames and ends the program through the normal exit path, so that every output is
// completed. A session holds the handlers from before its first output is opened until its
// last is complete; a front end may hold them too (they nest). While they are held, SIGPIPE
// is ignored: a message to a standard error whose reader is gone must not end the program
// before its outputs are complete.
#pragma once

namespace hollomer {

// Install the handlers (nesting: the first call installs, the matching last
// restore_stop_signals puts the previous ones back).
void catch_stop_signals();
void restore_stop_signals();

// The handlers held for a scope.
class StopSignalsHeld {
public:
    StopSignalsHeld() { catch_stop_signals(); }
    ~StopSignalsHeld() { restore_stop_signals(); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

// The signal that asked the program to stop, or 0.
int pending_stop_signal();

// Forget a noted signal (a new session; tests).
void clear_stop_signal();

// The exit status for a program ended by that signal: 128 + its number, as a shell reports it.
int stop_signal_status(int signal_number);

// The word the program ends with: "interrupted", "terminated", "hung up".
const char* stop_signal_word(int signal_number);

}  // namespace hollomer
