// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <utility>

#include "host/window/window_keys.h"

namespace hollomer {
namespace {

// Checks the translation of SDL scancodes and modifiers into the character and scan code pair that
// a PC BIOS hands to a program. A single table holds the cases, and one loop passes each to
// bios_key and compares both halves of the result. No window or event queue is involved.
TEST(WindowKeys, KeysComeAsTheBiosGivesThem) {
    struct Case {
        const char* what;
        SDL_Scancode key;
        uint16_t mod;
        // Empty means that the key must yield nothing at all, which differs from character 0 with
        // a scan code, the form used for arrows and function keys.
        std::optional<std::pair<int, int>> expected;  // character, scan code
    };
    using P = std::pair<int, int>;
    // Rows for the same key show how modifiers combine. Caps lock and shift cancel out on letters,
    // and caps lock leaves digits alone. Num lock with shift makes keypad 8 an arrow again, while
    // the separate arrow keys ignore num lock. Alt clears the character, and for digits and
    // function keys it changes the scan code too.
    const Case cases[] = {
        {"up", SDL_SCANCODE_UP, 0, P{0, 72}},
        {"down", SDL_SCANCODE_DOWN, 0, P{0, 80}},
        {"left", SDL_SCANCODE_LEFT, 0, P{0, 75}},
        {"right", SDL_SCANCODE_RIGHT, 0, P{0, 77}},
        {"enter", SDL_SCANCODE_RETURN, 0, P{13, 0x1C}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, 0, P{13, 0x1C}},
        {"space", SDL_SCANCODE_SPACE, 0, P{32, 0x39}},
        {"esc", SDL_SCANCODE_ESCAPE, 0, P{27, 0x01}},
        {"backspace", SDL_SCANCODE_BACKSPACE, 0, P{8, 0x0E}},
        {"tab", SDL_SCANCODE_TAB, 0, P{9, 0x0F}},
        {"shift+tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, P{0, 0x0F}},
        {"a", SDL_SCANCODE_A, 0, P{'a', 0x1E}},
        {"shift+a", SDL_SCANCODE_A, KMOD_RSHIFT, P{'A', 0x1E}},
        {"capslock a", SDL_SCANCODE_A, KMOD_CAPS, P{'A', 0x1E}},
        {"capslock shift+a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, P{'a', 0x1E}},
        {"capslock 1 stays a digit", SDL_SCANCODE_1, KMOD_CAPS, P{'1', 0x02}},
        {"shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, P{'!', 0x02}},
        {"0", SDL_SCANCODE_0, 0, P{'0', 0x0B}},
        {"z", SDL_SCANCODE_Z, 0, P{'z', 0x2C}},
        {"m", SDL_SCANCODE_M, 0, P{'m', 0x32}},
        {"slash", SDL_SCANCODE_SLASH, 0, P{'/', 0x35}},
        {"shift+slash", SDL_SCANCODE_SLASH, KMOD_LSHIFT, P{'?', 0x35}},
        {"shift+quote", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, P{'"', 0x28}},
        {"ctrl+a", SDL_SCANCODE_A, KMOD_LCTRL, P{1, 0x1E}},
        {"alt+a", SDL_SCANCODE_A, KMOD_LALT, P{0, 0x1E}},
        {"alt+1", SDL_SCANCODE_1, KMOD_LALT, P{0, 0x78}},
        {"f1", SDL_SCANCODE_F1, 0, P{0, 59}},
        {"f10", SDL_SCANCODE_F10, 0, P{0, 68}},
        {"shift+f1", SDL_SCANCODE_F1, KMOD_LSHIFT, P{0, 0x54}},
        {"ctrl+f10", SDL_SCANCODE_F10, KMOD_LCTRL, P{0, 0x67}},
        {"alt+f2", SDL_SCANCODE_F2, KMOD_LALT, P{0, 0x69}},
        {"f12", SDL_SCANCODE_F12, 0, P{0, 0x86}},
        {"home", SDL_SCANCODE_HOME, 0, P{0, 0x47}},
        {"end", SDL_SCANCODE_END, 0, P{0, 0x4F}},
        {"page up", SDL_SCANCODE_PAGEUP, 0, P{0, 0x49}},
        {"page down", SDL_SCANCODE_PAGEDOWN, 0, P{0, 0x51}},
        {"insert", SDL_SCANCODE_INSERT, 0, P{0, 0x52}},
        {"delete", SDL_SCANCODE_DELETE, 0, P{0, 0x53}},
        {"ctrl+left", SDL_SCANCODE_LEFT, KMOD_LCTRL, P{0, 0x73}},
        {"grey up ignores numlock", SDL_SCANCODE_UP, KMOD_NUM, P{0, 72}},
        {"keypad 8 with numlock", SDL_SCANCODE_KP_8, KMOD_NUM, P{'8', 0x48}},
        {"keypad 8 without numlock", SDL_SCANCODE_KP_8, 0, P{0, 0x48}},
        {"keypad 8 numlock+shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, P{0, 0x48}},
        {"keypad period with numlock", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, P{'.', 0x53}},
        {"keypad 5 with numlock", SDL_SCANCODE_KP_5, KMOD_NUM, P{'5', 0x4C}},
        {"keypad 5 without numlock", SDL_SCANCODE_KP_5, 0, std::nullopt},
        {"keypad minus", SDL_SCANCODE_KP_MINUS, 0, P{'-', 0x4A}},
        {"shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {"capslock key", SDL_SCANCODE_CAPSLOCK, 0, std::nullopt},
        {"a key no PC has", SDL_SCANCODE_AUDIONEXT, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = bios_key(c.key, c.mod);
        // Handled first because there is no expected pair to read; the loop then goes on to the
        // next key.
        if (!c.expected) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        // This has to stop the test, as the lines below read through the result. The comparisons
        // after it only record a failure, so both halves are reported for a wrong key.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->character, c.expected->first) << c.what;
        EXPECT_EQ(got->scan_code, c.expected->second) << c.what;
    }
}

}  // namespace
}  // namespace hollomer
