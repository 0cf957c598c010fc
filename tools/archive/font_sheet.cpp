// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/font_sheet.h"

#include <sstream>

#include "archive/archive_file.h"

namespace hollomer::tool {
namespace {

// Converts a bitmap font between its packed bytes and a text sheet with one block of rows per
// character. On the way out, font_to_sheet has check_font prove the header and the exact length
// first, so its glyph loops can index without further bounds checks. On the way in,
// parse_font_sheet checks the text line by line and builds header and glyphs itself. Both
// directions must agree on the nine-byte header and on glyph bytes that run down each column.
constexpr size_t header_bytes = 9;

// Returns -1 for a character that stands for no value. A space and '0' are among those, so an
// empty cell can only be written as '.'.
int cell_value(char c) {
    if (c == '.') return 0;
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// Needs v in 0 to 61, which font_to_sheet checks before the call. At the seam, 35 gives 'Z' and 36
// gives 'a'.
char cell_char(int v) {
    if (v == 0) return '.';
    if (v <= 9) return static_cast<char>('0' + v);
    if (v <= 35) return static_cast<char>('A' + v - 10);
    return static_cast<char>('a' + v - 36);
}

}  // namespace

FontHeader check_font(const std::vector<uint8_t>& font, const std::string& name) {
    // The size test has to stand first: it stops the chain before a short entry is indexed, and it
    // covers the four header bytes read below.
    if (font.size() < header_bytes || font[0] != 'B' || font[1] != 'M' || font[2] != 'F' || font[3] != 1 || font[4] != 0)
        throw ToolError(name + " is not a BMF version 1.0 font");
    FontHeader h{font[5], font[6], font[7], font[8]};
    if (h.width == 0 || h.height == 0 || h.last < h.first)
        throw ToolError(name + ": bad font header (cell " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                        ", characters " + std::to_string(h.first) + "-" + std::to_string(h.last) + ")");
    // last is inclusive, hence the + 1. An 8 x 16 font for 32-126 has 95 glyphs of 128 bytes,
    // 12160 in all, and so must be 12169 bytes long.
    const size_t glyphs = static_cast<size_t>(h.last - h.first + 1) * h.width * h.height;
    if (font.size() < header_bytes + glyphs) throw ToolError(name + " is truncated: its glyphs need " +
                                                             std::to_string(header_bytes + glyphs) + " bytes");
    if (font.size() > header_bytes + glyphs) throw ToolError(name + " has bytes after its last glyph");
    return h;
}

std::vector<uint8_t> parse_font_sheet(const std::string& text, const std::string& what) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Throws on every call, so the code after a failed check can rely on the condition it tested.
    // number is captured by reference and is the count of lines read so far.
    const auto fail = [&](const std::string& why) {
        throw ToolError(what + ":" + std::to_string(number) + ": " + why);
    };
    // Used between glyphs only. It drops a trailing carriage return before the emptiness test, so
    // blank lines in CRLF text are skipped too.
    const auto next_line = [&]() -> bool {
        while (std::getline(lines, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] != '#') return true;
        }
        return false;
    };
    if (!next_line()) fail("empty font sheet");
    std::istringstream head(line);
    std::string magic;
    FontHeader h;
    if (!(head >> magic >> h.width >> h.height >> h.first >> h.last) || magic != "BMF")
        fail("the sheet starts with: BMF W H FIRST LAST");
    // These limits make the casts to single header bytes below lossless.
    if (h.width < 1 || h.width > 255 || h.height < 1 || h.height > 255 || h.first < 0 || h.last > 255 || h.last < h.first)
        fail("cell size or character range out of range");
    std::vector<uint8_t> font = {'B', 'M', 'F', 1, 0, static_cast<uint8_t>(h.width), static_cast<uint8_t>(h.height),
                                 static_cast<uint8_t>(h.first), static_cast<uint8_t>(h.last)};
    // code is an int so that the loop can end when last is 255; a byte would wrap to 0.
    for (int code = h.first; code <= h.last; ++code) {
        if (!next_line()) fail("the sheet ends before character " + std::to_string(code));
        std::istringstream c(line);
        std::string word;
        int given = -1;
        // Whatever follows the number is ignored, which lets font_to_sheet show the character
        // itself there.
        if (!(c >> word >> given) || word != "char" || given != code)
            fail("expected \"char " + std::to_string(code) + "\"");
        std::vector<uint8_t> glyph(static_cast<size_t>(h.width) * h.height);
        for (int row = 0; row < h.height; ++row) {
            // Rows bypass next_line, since each physical line here is a row. A blank or '#' line
            // inside a glyph is therefore refused, not skipped.
            if (!std::getline(lines, line)) fail("character " + std::to_string(code) + " lacks rows");
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (static_cast<int>(line.size()) != h.width)
                fail("a glyph row is " + std::to_string(h.width) + " cells wide");
            for (int col = 0; col < h.width; ++col) {
                const int v = cell_value(line[col]);
                if (v < 0) fail(std::string("bad cell '") + line[col] + "'");
                // Rows arrive left to right but are stored down the columns: with height 16,
                // column 2 of row 3 lands at 2 * 16 + 3 = 35.
                glyph[static_cast<size_t>(col) * h.height + row] = static_cast<uint8_t>(v);
            }
        }
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    if (next_line()) fail("text after the last character");
    return font;
}

std::string font_to_sheet(const std::vector<uint8_t>& font, const std::string& name) {
    const FontHeader h = check_font(font, name);
    std::ostringstream out;
    out << "# " << name << ": cell " << h.width << "x" << h.height << "; '.' empty, 1-9 A-Z a-z pixel values 1-61\n";
    out << "BMF " << h.width << ' ' << h.height << ' ' << h.first << ' ' << h.last << '\n';
    size_t at = header_bytes;
    for (int code = h.first; code <= h.last; ++code) {
        out << "char " << code;
        // Only visible ASCII is shown; a space or control character would be unreadable or break
        // the line.
        if (code > 32 && code < 127) out << ' ' << static_cast<char>(code);
        out << '\n';
        for (int row = 0; row < h.height; ++row) {
            for (int col = 0; col < h.width; ++col) {
                const int v = font[at + static_cast<size_t>(col) * h.height + row];
                if (v > 61) throw ToolError(name + ": pixel value " + std::to_string(v) + " has no sheet form (at most 61)");
                out << cell_char(v);
            }
            out << '\n';
        }
        at += static_cast<size_t>(h.width) * h.height;
    }
    return out.str();
}

}  // namespace hollomer::tool
