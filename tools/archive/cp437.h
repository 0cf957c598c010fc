// Code page 437, the VGA's character set, as Unicode; used for the readable form of text
// screens. Code 0 maps to U+2400 (a visible symbol for the empty cell) so that every code has
// its own character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hollomer::tool {

char32_t cp437_to_unicode(uint8_t code);
std::optional<uint8_t> unicode_to_cp437(char32_t c);

// UTF-8 helpers.
void append_utf8(std::string& out, char32_t c);
// Decodes the next character at pos (advancing it); nullopt on bad UTF-8.
std::optional<char32_t> next_utf8(const std::string& s, size_t& pos);

}  // namespace hollomer::tool
