// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the window as a DOS BIOS with a US keyboard gives them to a program: the character
// and the scan code of the key, or character 0 and the scan code for an extended key.
//
// Mapped from the physical key (SDL's scancode) and the modifier state, so that the table is
// the BIOS's own: the same key gives the same scan code whatever the desktop's layout.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace hollomer {

// The BIOS's key for a key press, or nothing for keys it gives no code for (Shift, Ctrl, Alt,
// the lock keys, keypad 5 without NumLock, keys a PC keyboard does not have).
std::optional<KeyPress> bios_key(SDL_Scancode key, uint16_t modifiers);

}  // namespace hollomer
