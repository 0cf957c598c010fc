// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys given as a list (--keys): down,down,enter,esc,space,a,pgdn@3000
//
// Before the show the demo takes them one by one as it reads the keyboard; during the show the
// host takes them at retraces (the viewer's keys: pause, esc, pgdn, ...). A key with @N waits
// until retrace N has passed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

struct ScriptedKey {
    KeyPress key;
    int64_t at_retrace = 0;          // not before this retrace (0: at once)
};

// Parse a key list; returns nullopt and sets error for an unknown key name (with the one meant
// and the names there are) or a bad @N.
std::optional<std::vector<ScriptedKey>> parse_key_list(std::string_view list, std::string& error);

}  // namespace hollomer
