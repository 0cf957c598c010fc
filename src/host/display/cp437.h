// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's character set (code page 437) as Unicode, for showing text-mode cells in a terminal
// or as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hollomer {

// The Unicode character that the VGA ROM font shows for a character code.
char32_t cp437_to_unicode(uint8_t code);

// The character code that shows c, if the character set has it (printable codes only).
std::optional<uint8_t> unicode_to_cp437(char32_t c);

// Append c to out as UTF-8 (U+FFFD for a value that is no character).
void append_utf8(std::string& out, char32_t c);

}  // namespace hollomer
