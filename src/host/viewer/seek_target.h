// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a seek goes: the start of a scene, or a time in the demo.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hollomer {

struct SeekTarget {
    int scene = -1;           // index in demo_scene_names(); -1: a time instead
    int64_t time_us = 0;      // emulated microseconds since the program started
};

// "plasma_greetings" (a scene's name as the frame log writes it, in any case) or "146.9"
// (seconds, not negative); nullopt for anything else.
std::optional<SeekTarget> parse_seek_target(std::string_view text);

// The scene's index in play order, or -1.
int scene_index(std::string_view name);

}  // namespace hollomer
