// Code page 437, the character set of the VGA's text mode, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace hollomer {

// The Unicode character that the VGA shows for a text-mode character byte. The control range
// 1-31 and 127 are the ROM font's glyphs (smileys, card suits, arrows, the house); 0 shows as a
// blank and maps to a space.
char32_t cp437_to_unicode(uint8_t character);

// Append a code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace hollomer
