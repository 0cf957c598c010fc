// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The smooth text-screen transition: the new screen rises from the bottom over the old one,
// one scan line a frame through the CRT controller's preset row scan, then a coarse scroll of
// one text row. 25 rows x 16 frames = 400 retrace waits.
#pragma once

#include <array>
#include <cstdint>

namespace hollomer {

inline constexpr int text_screen_bytes = 4000;
using TextScreen = std::array<uint8_t, text_screen_bytes>;

void text_screen_reveal(const TextScreen& old_screen, const TextScreen& new_screen);

}  // namespace hollomer
