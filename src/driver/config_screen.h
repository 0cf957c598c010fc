// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text-mode configuration screen shown before the demo starts: the music device, the
// retrace policy and oldskool mode, changed with Up, Down, Enter and Space; Esc quits.
#pragma once

#include <cstdint>

#include "runtime/run_state.h"

namespace hollomer {

// Shows "CONFIG.SCR" rising over the system's text screen, lets the user edit the three values
// in place and returns when the start button is pressed. Esc ends the program.
void run_config_screen(MusicDevice& music_device, VsyncMode& vsync_mode, int16_t& oldskool);

}  // namespace hollomer
