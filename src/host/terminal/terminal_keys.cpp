// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/terminal_keys.h"

#include <algorithm>
#include <optional>

#include "host/display/cp437.h"

namespace hollomer {
namespace {

constexpr char escape = '\x1b';
constexpr uint8_t ctrl_c = 0x03;

constexpr KeyPress esc_key{27, 1};
constexpr KeyPress extended(uint8_t scan_code) { return KeyPress{0, scan_code}; }

// The final letter of "ESC [ x" or "ESC O x".
std::optional<KeyPress> letter_key(char letter) {
    switch (letter) {
        case 'A': return extended(72);   // up
        case 'B': return extended(80);   // down
        case 'C': return extended(77);   // right
        case 'D': return extended(75);   // left
        case 'H': return extended(71);   // home
        case 'F': return extended(79);   // end
        case 'P': return extended(59);   // F1
        case 'Q': return extended(60);   // F2
        case 'R': return extended(61);   // F3
        case 'S': return extended(62);   // F4
        case 'M': return KeyPress{13, 28};  // keypad Enter in application mode
        default: return std::nullopt;
    }
}

// "ESC [ n ~"
std::optional<KeyPress> tilde_key(int n) {
    switch (n) {
        case 1: case 7: return extended(71);   // home
        case 2: return extended(82);           // insert
        case 3: return extended(83);           // delete
        case 4: case 8: return extended(79);   // end
        case 5: return extended(73);           // page up
        case 6: return extended(81);           // page down
        case 11: return extended(59);          // F1-F4 on some terminals
        case 12: return extended(60);
        case 13: return extended(61);
        case 14: return extended(62);
        case 15: return extended(63);          // F5
        case 17: return extended(64);
        case 18: return extended(65);
        case 19: return extended(66);
        case 20: return extended(67);
        case 21: return extended(68);          // F10
        default: return std::nullopt;
    }
}

std::optional<KeyPress> control_or_ascii_key(uint8_t byte) {
    switch (byte) {
        case 13: case 10: return KeyPress{13, 28};
        case 27: return esc_key;
        case 32: return KeyPress{32, 57};
        case 9: return KeyPress{9, 15};
        case 8: case 127: return KeyPress{8, 14};
        case 0: return std::nullopt;           // Ctrl+Space: nothing the PC would give
        default: return KeyPress{byte, 0};     // printable characters and Ctrl+letters
    }
}

enum class Parse { complete, incomplete };

// How many bytes a UTF-8 sequence with this first byte has (1 for a stray byte).
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Parses one key from the front of bytes. On complete, used says how many bytes it took (at
// least one) and key is set when they make a key.
Parse parse_one(std::string_view bytes, size_t& used, std::optional<KeyPress>& key,
                bool& interrupt) {
    key.reset();
    const uint8_t first = static_cast<uint8_t>(bytes[0]);
    if (first == ctrl_c) {
        used = 1;
        interrupt = true;
        return Parse::complete;
    }
    if (first == escape) {
        if (bytes.size() == 1) return Parse::incomplete;
        const char second = bytes[1];
        if (second == 'O') {
            if (bytes.size() < 3) return Parse::incomplete;
            used = 3;
            key = letter_key(bytes[2]);
            return Parse::complete;
        }
        if (second == '[') {
            // Parameters and intermediates, then a final byte 0x40-0x7E.
            size_t i = 2;
            int first_number = 0;
            bool in_first_number = true;
            while (i < bytes.size()) {
                const uint8_t b = static_cast<uint8_t>(bytes[i]);
                if (b >= 0x40 && b <= 0x7E) break;
                if (b >= '0' && b <= '9' && in_first_number)
                    first_number = std::min(first_number * 10 + (b - '0'), 1000);
                else
                    in_first_number = false;
                if (b < 0x20 || b > 0x3F) {
                    // Not a sequence after all: the Esc key, then these bytes as typed.
                    used = 1;
                    key = esc_key;
                    return Parse::complete;
                }
                ++i;
            }
            if (i == bytes.size()) return Parse::incomplete;
            used = i + 1;
            // Modifiers (";5" and the like) are dropped: Ctrl+Up is Up.
            key = bytes[i] == '~' ? tilde_key(first_number) : letter_key(bytes[i]);
            return Parse::complete;
        }
        // Esc followed by anything else (Alt+key, or two keys typed quickly): the Esc key;
        // the next byte is parsed on its own.
        used = 1;
        key = esc_key;
        return Parse::complete;
    }
    if (first >= 0x80) {
        const size_t n = utf8_length(first);
        if (n == 1) {
            used = 1;
            return Parse::complete;
        }
        if (bytes.size() < n) return Parse::incomplete;
        char32_t c = first & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            const uint8_t b = static_cast<uint8_t>(bytes[k]);
            if ((b & 0xC0) != 0x80) {
                used = k;
                return Parse::complete;  // broken: drop what came so far
            }
            c = c << 6 | (b & 0x3F);
        }
        used = n;
        if (auto code = unicode_to_cp437(c)) key = KeyPress{*code, 0};
        return Parse::complete;
    }
    used = 1;
    key = control_or_ascii_key(first);
    return Parse::complete;
}

}  // namespace

void terminal_keys_feed(TerminalKeyParser& parser, std::string_view bytes, int64_t now_us,
                        TerminalInput& input) {
    if (bytes.empty()) return;
    if (parser.pending.empty()) parser.pending_since_us = now_us;
    parser.pending.append(bytes);
    std::string_view rest = parser.pending;
    size_t consumed = 0;
    while (!rest.empty()) {
        size_t used = 0;
        std::optional<KeyPress> key;
        if (parse_one(rest, used, key, input.interrupt) == Parse::incomplete) break;
        if (key) input.keys.push_back(*key);
        rest.remove_prefix(used);
        consumed += used;
    }
    if (consumed > 0) {
        parser.pending.erase(0, consumed);
        parser.pending_since_us = now_us;
    }
}

void terminal_keys_idle(TerminalKeyParser& parser, int64_t now_us, TerminalInput& input) {
    if (parser.pending.empty() || now_us - parser.pending_since_us < terminal_escape_timeout_us)
        return;
    // Nothing completed the sequence: a lone ESC is the Esc key, "ESC [" or "ESC O" are Esc and
    // the character typed after it; a longer fragment is dropped.
    const std::string stale = std::move(parser.pending);
    parser.pending.clear();
    if (stale[0] == escape) {
        input.keys.push_back(esc_key);
        if (stale.size() == 2) input.keys.push_back(KeyPress{static_cast<uint8_t>(stale[1]), 0});
    }
}

}  // namespace hollomer
