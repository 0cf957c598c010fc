// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_keys.h"

namespace hollomer {
namespace {

// A key of the main block: its scan code and the characters without and with Shift, with
// Ctrl (0: no code), and the scan code with Alt (0: no code). Letters also follow CapsLock.
struct MainKey {
    SDL_Scancode key;
    uint8_t scan;
    char normal;
    // 0 means that Shift gives no character; bios_key then returns the scan code alone, as for
    // Tab.
    char shifted;
    uint8_t ctrl;
    // Letters keep their own scan code with Alt, but the digit row has separate ones: 1 is 0x02
    // plain and 0x78 with Alt, running on to 0x83 for the equals key.
    uint8_t alt_scan;
};

// bios_key takes the first row whose key matches, so a key belongs here once. The Ctrl codes of
// the letters are their places in the alphabet: A is 1, Z is 26.
constexpr MainKey main_keys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, 27, 27, 27, 0x01},
    {SDL_SCANCODE_1, 0x02, '1', '!', 0, 0x78},
    {SDL_SCANCODE_2, 0x03, '2', '@', 0, 0x79},
    {SDL_SCANCODE_3, 0x04, '3', '#', 0, 0x7A},
    {SDL_SCANCODE_4, 0x05, '4', '$', 0, 0x7B},
    {SDL_SCANCODE_5, 0x06, '5', '%', 0, 0x7C},
    {SDL_SCANCODE_6, 0x07, '6', '^', 0x1E, 0x7D},
    {SDL_SCANCODE_7, 0x08, '7', '&', 0, 0x7E},
    {SDL_SCANCODE_8, 0x09, '8', '*', 0, 0x7F},
    {SDL_SCANCODE_9, 0x0A, '9', '(', 0, 0x80},
    {SDL_SCANCODE_0, 0x0B, '0', ')', 0, 0x81},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_', 0x1F, 0x82},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+', 0, 0x83},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 8, 8, 127, 0},
    {SDL_SCANCODE_TAB, 0x0F, 9, 0, 0, 0},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q', 17, 0x10},
    {SDL_SCANCODE_W, 0x11, 'w', 'W', 23, 0x11},
    {SDL_SCANCODE_E, 0x12, 'e', 'E', 5, 0x12},
    {SDL_SCANCODE_R, 0x13, 'r', 'R', 18, 0x13},
    {SDL_SCANCODE_T, 0x14, 't', 'T', 20, 0x14},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y', 25, 0x15},
    {SDL_SCANCODE_U, 0x16, 'u', 'U', 21, 0x16},
    {SDL_SCANCODE_I, 0x17, 'i', 'I', 9, 0x17},
    {SDL_SCANCODE_O, 0x18, 'o', 'O', 15, 0x18},
    {SDL_SCANCODE_P, 0x19, 'p', 'P', 16, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{', 0x1B, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}', 0x1D, 0},
    {SDL_SCANCODE_RETURN, 0x1C, 13, 13, 10, 0},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A', 1, 0x1E},
    {SDL_SCANCODE_S, 0x1F, 's', 'S', 19, 0x1F},
    {SDL_SCANCODE_D, 0x20, 'd', 'D', 4, 0x20},
    {SDL_SCANCODE_F, 0x21, 'f', 'F', 6, 0x21},
    {SDL_SCANCODE_G, 0x22, 'g', 'G', 7, 0x22},
    {SDL_SCANCODE_H, 0x23, 'h', 'H', 8, 0x23},
    {SDL_SCANCODE_J, 0x24, 'j', 'J', 10, 0x24},
    {SDL_SCANCODE_K, 0x25, 'k', 'K', 11, 0x25},
    {SDL_SCANCODE_L, 0x26, 'l', 'L', 12, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':', 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"', 0, 0},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~', 0, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|', 0x1C, 0},
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z', 26, 0x2C},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X', 24, 0x2D},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C', 3, 0x2E},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V', 22, 0x2F},
    {SDL_SCANCODE_B, 0x30, 'b', 'B', 2, 0x30},
    {SDL_SCANCODE_N, 0x31, 'n', 'N', 14, 0x31},
    {SDL_SCANCODE_M, 0x32, 'm', 'M', 13, 0x32},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<', 0, 0},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>', 0, 0},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?', 0, 0},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' ', ' ', 0},
    // The keypad's operators give their characters whatever NumLock says.
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/', 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*', 0, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-', 0, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+', 0, 0},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 13, 13, 10, 0},
};

// A navigation key: its scan code, and the scan code with Ctrl (0: no code).
struct EditKey {
    SDL_Scancode key;
    // Both keys share one row because they give the same navigation code; keypad 5 has no separate
    // partner, hence SDL_SCANCODE_UNKNOWN in its row.
    SDL_Scancode keypad;   // the keypad key that gives it without NumLock
    char keypad_digit;     // what that keypad key gives with NumLock
    uint8_t scan;
    uint8_t ctrl_scan;
};

// The scan codes run from 0x47 to 0x53 without 0x4A and 0x4E, the keypad's minus and plus, which
// are in main_keys because NumLock does not change them.
constexpr EditKey edit_keys[] = {
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, '7', 0x47, 0x77},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, '8', 0x48, 0},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, '9', 0x49, 0x84},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, '4', 0x4B, 0x73},
    {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_5, '5', 0x4C, 0},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, '6', 0x4D, 0x74},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, '1', 0x4F, 0x75},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, '2', 0x50, 0},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, '3', 0x51, 0x76},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, '0', 0x52, 0},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, '.', 0x53, 0},
};

// A character of 0 says that the key has no character and the scan code alone identifies it.
constexpr KeyPress extended(uint8_t scan) { return KeyPress{0, scan}; }

// Where several modifiers are held, Alt goes before Ctrl and Ctrl before Shift. An empty result
// means the key is no function key, and bios_key goes on to its tables.
std::optional<KeyPress> function_key(SDL_Scancode key, bool shift, bool ctrl, bool alt) {
    int n = -1;  // 0-based function key number
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) n = key - SDL_SCANCODE_F1;
    // F11 and F12 do not continue the codes of F1 to F10; they have a block of their own, two
    // codes per modifier state. Ctrl+F12 is 0x89 + 1 = 0x8A.
    if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12) {
        const int k = key - SDL_SCANCODE_F11;
        if (alt) return extended(static_cast<uint8_t>(0x8B + k));
        if (ctrl) return extended(static_cast<uint8_t>(0x89 + k));
        if (shift) return extended(static_cast<uint8_t>(0x87 + k));
        return extended(static_cast<uint8_t>(0x85 + k));
    }
    if (n < 0) return std::nullopt;
    // Each modifier state has ten consecutive codes, F1 first: Alt+F10 is 0x68 + 9 = 0x71, and
    // plain F10 is 0x3B + 9 = 0x44.
    if (alt) return extended(static_cast<uint8_t>(0x68 + n));
    if (ctrl) return extended(static_cast<uint8_t>(0x5E + n));
    if (shift) return extended(static_cast<uint8_t>(0x54 + n));
    return extended(static_cast<uint8_t>(0x3B + n));
}

}  // namespace

// The function keys are tried first, then the navigation keys with the keypad, then the main
// block. An empty result means the combination has no BIOS code, and the event loop then types
// nothing. The KMOD masks cover the left and right key of each pair, so either one counts.
std::optional<KeyPress> bios_key(SDL_Scancode key, uint16_t modifiers) {
    const bool shift = modifiers & KMOD_SHIFT;
    const bool ctrl = modifiers & KMOD_CTRL;
    const bool alt = modifiers & KMOD_ALT;
    const bool caps = modifiers & KMOD_CAPS;
    const bool num = modifiers & KMOD_NUM;

    if (auto f = function_key(key, shift, ctrl, alt)) return f;

    for (const EditKey& e : edit_keys) {
        // An unidentified key also arrives as SDL_SCANCODE_UNKNOWN and must not pass for the
        // partner of keypad 5.
        const bool grey = key == e.key && e.key != SDL_SCANCODE_UNKNOWN;
        const bool pad = key == e.keypad;
        if (!grey && !pad) continue;
        // Shift turns the keypad's NumLock meaning around, as on a PC.
        if (pad && !alt && !ctrl && num != shift)
            return KeyPress{static_cast<uint8_t>(e.keypad_digit), e.scan};
        // Navigation keys give nothing with Alt, and this test comes before Ctrl, so Ctrl+Alt
        // gives nothing either.
        if (alt) return std::nullopt;
        // With Ctrl the keypad navigates whatever NumLock says: Ctrl with Home or keypad 7 is
        // 0x77, while Ctrl with Up has no code.
        if (ctrl) return e.ctrl_scan ? std::optional(extended(e.ctrl_scan)) : std::nullopt;
        if (e.key == SDL_SCANCODE_UNKNOWN) return std::nullopt;  // keypad 5 without NumLock
        // Keypad keys get here when NumLock and Shift are both on or both off: with both on,
        // keypad 7 gives Home, 0x47. For the separate navigation keys Shift makes no difference.
        return extended(e.scan);
    }

    for (const MainKey& k : main_keys) {
        if (k.key != key) continue;
        // Judged by the unshifted character, so that CapsLock affects a to z and leaves digits and
        // punctuation alone.
        const bool letter = k.normal >= 'a' && k.normal <= 'z';
        if (alt) return k.alt_scan ? std::optional(extended(k.alt_scan)) : std::nullopt;
        if (ctrl) {
            // The control character keeps the key's own scan code: Ctrl+A is character 1 with scan
            // code 0x1E.
            if (k.ctrl) return KeyPress{k.ctrl, k.scan};
            // In the table 0 stands for no code, so a key whose control character is 0 itself
            // cannot be entered there.
            if (key == SDL_SCANCODE_2) return extended(0x03);  // Ctrl+2 gives NUL
            return std::nullopt;
        }
        // For letters Shift and CapsLock cancel out: both together give a small a. With CapsLock
        // alone the 1 key still gives 1.
        const bool upper = letter ? shift != caps : shift;
        const char c = upper ? k.shifted : k.normal;
        if (c == 0) return extended(k.scan);  // Shift+Tab
        return KeyPress{static_cast<uint8_t>(c), k.scan};
    }
    // Keys in neither table end here, such as Shift or Ctrl pressed alone.
    return std::nullopt;
}

}  // namespace hollomer
