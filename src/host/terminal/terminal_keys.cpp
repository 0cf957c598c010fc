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
constexpr uint8_t ctrl_z = 0x1A;

constexpr KeyPress esc_key{27, 1};
constexpr KeyPress extended(uint8_t scan_code) { return KeyPress{0, scan_code}; }

// The final letter of "ESC [ x" or "ESC O x".
std::optional<KeyPress> letter_key(char letter, bool ss3) {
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
        case 'M':                        // keypad Enter in application mode ("ESC [ M": a mouse)
            if (ss3) return KeyPress{13, 28};
            return std::nullopt;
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

// How many bytes a UTF-8 sequence with this first byte has (1 for a stray byte).
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

struct Modifiers {
    bool shift = false;
    bool alt = false;                    // or Meta
    bool ctrl = false;
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
Modifiers modifiers_of(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// A key sequence: "ESC [" or "ESC O", parameters, a final byte.
struct Sequence {
    size_t end = 0;                      // one past its last byte; 0: not all here yet
    std::optional<KeyPress> key;         // none: no key the PC has
    Modifiers modifiers;
};

// The sequence whose "[" or "O" is bytes[at].
Sequence parse_sequence(std::string_view bytes, size_t at) {
    Sequence s;
    const bool ss3 = bytes[at] == 'O';
    size_t i = at + 1;
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (!ss3 && i < bytes.size() && bytes[i] == '[') {
        if (i + 1 >= bytes.size()) return s;
        const char c = bytes[i + 1];
        if (c >= 'A' && c <= 'E') s.key = extended(static_cast<uint8_t>(59 + (c - 'A')));
        s.end = i + 2;
        return s;
    }
    int numbers[2] = {0, 0};
    size_t number = 0;
    for (; i < bytes.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b >= '0' && b <= '9') {
            if (number < 2) numbers[number] = std::min(numbers[number] * 10 + (b - '0'), 1000);
        } else if (b == ';') {
            ++number;
        } else if (b < 0x20 || b > 0x3F || b == '$') {
            break;                       // the final byte ('$': rxvt's Shift)
        }
        // Other parameter and intermediate bytes change nothing we read.
    }
    if (i == bytes.size()) return s;
    const char last = bytes[i];
    if (static_cast<uint8_t>(last) < 0x20 || static_cast<uint8_t>(last) > 0x7E) {
        // No sequence after all: Alt with '[' or 'O' (ignored), then these bytes as typed.
        s.end = at + 1;
        return s;
    }
    s.end = i + 1;
    switch (last) {
        case '~': s.key = tilde_key(numbers[0]); s.modifiers = modifiers_of(numbers[1]); break;
        // rxvt's modified keys: Ctrl "^", Ctrl+Shift "@", Shift "$".
        case '^': s.key = tilde_key(numbers[0]); s.modifiers.ctrl = true; break;
        case '@': s.key = numbers[0] > 0 ? tilde_key(numbers[0]) : std::nullopt; s.modifiers = {true, false, true}; break;
        case '$': s.key = tilde_key(numbers[0]); s.modifiers.shift = true; break;
        default:
            s.key = letter_key(last, ss3);
            // "ESC [ 1 ; 5 A", and the older "ESC O 5 A".
            s.modifiers = modifiers_of(ss3 || number == 0 ? numbers[0] : numbers[1]);
            break;
    }
    return s;
}

// A key of a sequence with its modifiers: Ctrl+F5 is the screenshot key, Ctrl+Shift+F5 and
// Ctrl+Alt+F5 the recording key; Alt with any other key is ignored, and Ctrl and Shift are
// dropped (Ctrl+Up is Up).
void take_sequence_key(const Sequence& s, TerminalInput& input) {
    if (!s.key) return;
    const bool f5 = s.key->character == 0 && s.key->scan_code == 63;
    if (f5 && s.modifiers.ctrl) {
        ++(s.modifiers.shift || s.modifiers.alt ? input.record_keys : input.screenshot_keys);
        return;
    }
    if (!s.modifiers.alt) input.keys.push_back(*s.key);
}

// What starts with ESC: a sequence, Alt with a key or with a sequence, or Esc itself when a
// second ESC follows. Returns the bytes taken, 0 while what came may still be the start of more.
size_t parse_escape(std::string_view bytes, TerminalInput& input) {
    if (bytes.size() < 2) return 0;
    const char second = bytes[1];
    if (second == '[' || second == 'O') {
        const Sequence s = parse_sequence(bytes, 1);
        if (s.end > 0) take_sequence_key(s, input);
        return s.end;
    }
    if (second == escape) {
        // Alt with a sequence key (rxvt's "ESC ESC [ A"), or Esc typed twice.
        if (bytes.size() < 3) return 0;
        if (bytes[2] == '[' || bytes[2] == 'O') {
            Sequence s = parse_sequence(bytes, 2);
            if (s.end == 0) return 0;
            s.modifiers.alt = true;
            take_sequence_key(s, input);
            return s.end;
        }
        input.keys.push_back(esc_key);   // the second ESC starts anew
        return 1;
    }
    if (static_cast<uint8_t>(second) == ctrl_c) {
        input.interrupt = true;
        return 2;
    }
    // Alt with a key: ignored, the whole character with it.
    const size_t n = utf8_length(static_cast<uint8_t>(second));
    return bytes.size() < 1 + n ? 0 : 1 + n;
}

// A UTF-8 character as the PC's character code, when it has one; 0 while incomplete.
size_t parse_utf8(std::string_view bytes, TerminalInput& input) {
    const uint8_t first = static_cast<uint8_t>(bytes[0]);
    const size_t n = utf8_length(first);
    if (n == 1) return 1;
    if (bytes.size() < n) return 0;
    char32_t c = first & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        const uint8_t b = static_cast<uint8_t>(bytes[k]);
        if ((b & 0xC0) != 0x80) return k;   // broken: drop what came so far
        c = c << 6 | (b & 0x3F);
    }
    if (auto code = unicode_to_cp437(c)) input.keys.push_back(KeyPress{*code, 0});
    return n;
}

// Takes one key from the front of bytes; returns how many bytes it took, 0 when they are the
// start of something that has not arrived whole.
size_t parse_one(std::string_view bytes, TerminalInput& input) {
    const uint8_t first = static_cast<uint8_t>(bytes[0]);
    if (first == ctrl_c) {
        input.interrupt = true;
        return 1;
    }
    if (first == ctrl_z) {
        input.suspend = true;
        return 1;
    }
    if (first == escape) return parse_escape(bytes, input);
    if (first >= 0x80) return parse_utf8(bytes, input);
    if (auto key = control_or_ascii_key(first)) input.keys.push_back(*key);
    return 1;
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
        const size_t used = parse_one(rest, input);
        if (used == 0) break;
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
    // Nothing completed it: a lone ESC is the Esc key (two, Esc twice); the start of a sequence
    // or of Alt with a key is dropped.
    const std::string_view stale = parser.pending;
    const size_t escs = stale == "\x1b" ? 1 : stale == "\x1b\x1b" ? 2 : 0;
    parser.pending.clear();
    input.keys.insert(input.keys.end(), escs, esc_key);
}

}  // namespace hollomer
