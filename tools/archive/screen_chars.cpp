// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/screen_chars.h"

#include "host/display/cp437.h"

namespace hollomer::tool {
namespace {

// Converts screen codes to Unicode characters and back, and takes UTF-8 text apart one character
// at a time. screen_code undoes screen_character, so both treat empty_cell as code 0.
constexpr char32_t empty_cell = 0x2400;

}  // namespace

char32_t screen_character(uint8_t code) { return code == 0 ? empty_cell : cp437_to_unicode(code); }

std::optional<uint8_t> screen_code(char32_t c) {
    if (c == empty_cell) return 0;
    if (auto code = unicode_to_cp437(c)) return code;
    for (int code = 1; code < 0x20; ++code)
        if (cp437_to_unicode(static_cast<uint8_t>(code)) == c) return static_cast<uint8_t>(code);
    if (cp437_to_unicode(0x7F) == c) return 0x7F;
    return std::nullopt;
}

std::optional<char32_t> next_utf8(const std::string& s, size_t& pos) {
    if (pos >= s.size()) return std::nullopt;
    const auto lead = static_cast<uint8_t>(s[pos]);
    const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // s[pos + extra] must exist, so a character cut off at the end is refused.
    if (extra < 0 || pos + extra >= s.size()) return std::nullopt;
    // The mask strips the length bits from the lead byte: E2 90 80 starts with 2, then takes in 10
    // and 00 to give 2400 hex. pos moves only on success.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (b & 0x3F);
    }
    pos += 1 + extra;
    return c;
}

}  // namespace hollomer::tool
