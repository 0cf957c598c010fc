// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The characters of a text screen's readable form: code page 437 as Unicode (the host's
// table), with every code given a character of its own so the form round-trips: code 0 is
// U+2400 and the control codes 1-31 and 127 are the symbols the VGA shows for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hollomer::tool {

char32_t screen_character(uint8_t code);
std::optional<uint8_t> screen_code(char32_t c);

// Decodes the UTF-8 character at pos and advances pos past it; nullopt on bad UTF-8.
std::optional<char32_t> next_utf8(const std::string& s, size_t& pos);

}  // namespace hollomer::tool
