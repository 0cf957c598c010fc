// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes from a terminal in raw mode, turned into keys as the PC's BIOS gives them: a character,
// or 0 and a scan code for the arrows and other extended keys.
//
// The Esc key sends the byte that starts every key sequence (the arrows, the function keys,
// Alt with a key), so a lone ESC becomes the Esc key only when nothing has followed it for a
// while (terminal_escape_timeout_us), as terminal libraries do; a sequence that arrives whole
// is never taken for Esc. Alt with a key and sequences of no key the PC has are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

inline constexpr int64_t terminal_escape_timeout_us = 40'000;

struct TerminalKeyParser {
    std::string pending;                 // the start of a sequence not yet complete
    int64_t pending_since_us = 0;        // when its first byte arrived
};

struct TerminalInput {
    std::vector<KeyPress> keys;
    bool interrupt = false;              // Ctrl+C
    bool suspend = false;                // Ctrl+Z
    int screenshot_keys = 0;             // Ctrl+F5
    int record_keys = 0;                 // Ctrl+Shift+F5, Ctrl+Alt+F5
};

// Take bytes read at time now_us (microseconds, any steady origin).
void terminal_keys_feed(TerminalKeyParser& parser, std::string_view bytes, int64_t now_us,
                        TerminalInput& input);

// Time has passed without input: a sequence start older than the timeout is taken as typed.
void terminal_keys_idle(TerminalKeyParser& parser, int64_t now_us, TerminalInput& input);

}  // namespace hollomer
