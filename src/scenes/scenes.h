// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes, in play order. Each reserves its own buffers and releases them before returning.
#pragma once

namespace hollomer {

void intro_credits();
void space_poem();
void vector_balls();
void fire_bands();
void rotating_floor();
void plasma_greetings();
void flag_memorial();
[[noreturn]] void end_screen();

}  // namespace hollomer
