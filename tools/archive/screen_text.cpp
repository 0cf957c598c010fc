// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/screen_text.h"

#include <map>
#include <sstream>

#include "archive/archive_file.h"
#include "archive/screen_chars.h"
#include "host/display/cp437.h"

namespace hollomer::tool {
namespace {

// Turns a 4000-byte text screen into an editable text and back. screen_to_text gives each
// attribute a one-character key and writes the characters, the keys per cell and the key table;
// parse_screen_text collects all three sections before it fills any cell, so they may come in any
// order. spare_keys leaves out a to f, which stand for attributes 10 to 15, and #, which starts a
// comment under [keys].
constexpr const char* spare_keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZghijklmnopqrstuvwxyz!$%&*+-=?@^~<>/|";

std::string strip_line_end(std::string line) {
    // getline leaves the CR of a CRLF file in place, where it would count as one more character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::vector<uint8_t> parse_screen_text(const std::string& text, const std::string& what) {
    std::vector<std::string> text_lines, attribute_lines;
    std::map<char32_t, uint8_t> keys;
    char32_t first_key = 0;
    std::istringstream lines(text);
    std::string line, section;
    int number = 0;
    const auto fail = [&](const std::string& why) {
        throw ToolError(what + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++number;
        line = strip_line_end(line);
        // Lines before the first heading are ignored, which is how the # line that screen_to_text
        // writes first gets skipped.
        if (line == "[text]" || line == "[attributes]" || line == "[keys]") {
            section = line;
            continue;
        }
        if (section == "[text]") {
            text_lines.push_back(line);
        } else if (section == "[attributes]") {
            attribute_lines.push_back(line);
        } else if (section == "[keys]") {
            if (line.empty() || line[0] == '#') continue;
            size_t pos = 0;
            auto key = next_utf8(line, pos);
            unsigned value = 0;
            char extra = 0;
            std::istringstream rest(line.substr(pos));
            // Reading one more character catches leftovers: A 1F gives 31, A 1F x is refused.
            if (!key || !(rest >> std::hex >> value) || value > 255 || (rest >> extra))
                fail("a key line is the key character, a space and two hex digits");
            // Has to be taken before the insertion below. It fills attribute rows that are too
            // short; a key defined twice keeps its last value.
            if (keys.empty()) first_key = *key;
            keys[*key] = static_cast<uint8_t>(value);
        }
    }
    // Blank lines count as rows, so one before the next heading would be a 26th.
    if (text_lines.size() != screen_rows) fail("[text] needs 25 lines, found " + std::to_string(text_lines.size()));
    if (attribute_lines.size() != screen_rows)
        fail("[attributes] needs 25 lines, found " + std::to_string(attribute_lines.size()));
    if (keys.empty()) fail("[keys] defines no key");
    std::vector<uint8_t> screen(screen_bytes, 0);
    for (int row = 0; row < screen_rows; ++row) {
        size_t tp = 0, ap = 0;
        for (int col = 0; col < screen_columns; ++col) {
            // Character and attribute alternate: row 2, column 5, counted from 0, is at 330 and
            // 331.
            const size_t cell = 2 * (static_cast<size_t>(row) * screen_columns + col);
            // Defaults for rows that end early: a 10-character row is filled with spaces from the
            // 11th column on.
            char32_t ch = U' ', key = first_key;
            if (tp < text_lines[row].size()) {
                auto c = next_utf8(text_lines[row], tp);
                if (!c) throw ToolError(what + ": row " + std::to_string(row + 1) + " of [text] is not UTF-8");
                ch = *c;
            }
            if (ap < attribute_lines[row].size()) {
                auto k = next_utf8(attribute_lines[row], ap);
                if (!k) throw ToolError(what + ": row " + std::to_string(row + 1) + " of [attributes] is not UTF-8");
                key = *k;
            }
            auto code = screen_code(ch);
            if (!code)
                throw ToolError(what + ": row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                                " holds a character that CP437 lacks");
            auto attribute = keys.find(key);
            if (attribute == keys.end())
                throw ToolError(what + ": row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                                " uses an attribute key that [keys] does not define");
            screen[cell] = *code;
            screen[cell + 1] = attribute->second;
        }
        // Anything left after 80 cells is too much. Lengths are judged by decoded characters, so
        // multi-byte ones count once.
        if (tp < text_lines[row].size())
            throw ToolError(what + ": row " + std::to_string(row + 1) + " of [text] is longer than 80 characters");
        if (ap < attribute_lines[row].size())
            throw ToolError(what + ": row " + std::to_string(row + 1) + " of [attributes] is longer than 80 keys");
    }
    return screen;
}

std::string screen_to_text(const std::vector<uint8_t>& screen, const std::string& name) {
    if (screen.size() != screen_bytes)
        throw ToolError(name + " is " + std::to_string(screen.size()) + " bytes, a text screen is 4000");
    std::map<uint8_t, char> key_of;
    // Keeps first-use order, so the top left cell's attribute heads [keys] and becomes first_key
    // on reading.
    std::vector<uint8_t> order;
    size_t spare = 0;
    for (size_t i = 1; i < screen_bytes; i += 2) {
        const uint8_t a = screen[i];
        if (key_of.count(a)) continue;
        char key;
        // Attributes below 16 use their own hex digit, so 10 is a; the rest take spare keys in
        // turn, the first getting A.
        if (a < 16) {
            key = "0123456789abcdef"[a];
        } else {
            // The string's terminator marks the end: there are 62 spare keys, so a 63rd attribute
            // of 16 or more is refused.
            if (spare_keys[spare] == 0) throw ToolError(name + " uses too many attributes for the readable form");
            key = spare_keys[spare++];
        }
        key_of[a] = key;
        order.push_back(a);
    }
    std::string out = "# " + name + ": 80x25 text screen, characters in CP437 as UTF-8, one attribute key per cell\n";
    out += "[text]\n";
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col) hollomer::append_utf8(out, screen_character(screen[2 * (row * screen_columns + col)]));
        out += '\n';
    }
    out += "[attributes]\n";
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col) out += key_of[screen[2 * (row * screen_columns + col) + 1]];
        out += '\n';
    }
    out += "[keys]\n# key, attribute (hex: blink, background 0-7, foreground 0-15)\n";
    static const char hex[] = "0123456789ABCDEF";
    for (uint8_t a : order) {
        out += key_of[a];
        out += ' ';
        // High half first: 78 is written as 4E.
        out += hex[a >> 4];
        out += hex[a & 15];
        out += '\n';
    }
    return out;
}

}  // namespace hollomer::tool
