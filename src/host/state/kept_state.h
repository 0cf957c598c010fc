// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program keeps for the viewer between runs in a window or a terminal (the volume),
// in $XDG_STATE_HOME/hollomer/state (~/.local/state/hollomer/state when it is not set): lines of
// NAME=VALUE, written by the program. Headless runs neither read nor write it, so that what
// they make never depends on it.
//
// A file that cannot be read, or holds what the program did not write, is left alone and the
// run goes on as if there were none; a directory that cannot be written keeps nothing. Either
// is said in one line at most.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hollomer {

struct KeptState {
    std::optional<int> volume;            // 0-100
};

struct KeptStateReading {
    KeptState state;
    std::string fault;                    // what is wrong with the text ("" when nothing)
};

// The state in a file's text. Lines it does not know are passed over; a known one with a value
// that is not right, or a line that is no NAME=VALUE, is a fault (and nothing of the file is
// taken).
KeptStateReading read_kept_state(std::string_view text);

// The file's text with the state set in it, the lines it does not know kept as they were.
std::string with_kept_state(std::string_view text, const KeptState& state);

// Where the file is: from XDG_STATE_HOME (an absolute path) or HOME; "" when neither says.
std::string kept_state_path();

// The file's state; a fault (one line, without the program's name) when it exists but cannot
// be read or was not written by the program. A missing file is no fault.
KeptStateReading load_kept_state(const std::string& path);

// Writes the state into the file (made, with its directory, when missing), through a file of
// its own renamed over it. "" when done, else what went wrong (one line).
std::string save_kept_state(const std::string& path, const KeptState& state);

}  // namespace hollomer
