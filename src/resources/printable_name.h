// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A name read from a file (an archive's entry name), fit to be shown on a terminal: a damaged
// or hostile archive could otherwise hold escape sequences that retitle or reprogram the
// terminal, or a NUL that cuts the message short.
#pragma once

#include <string>
#include <string_view>

namespace hollomer {

// Printable ASCII as it is; a backslash as "\\"; every other byte (control characters, DEL,
// bytes from 0x80 on) as "\xNN".
std::string printable_name(std::string_view name);

}  // namespace hollomer
