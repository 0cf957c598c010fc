// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive tool's readable forms that the tool_forms harness converts, by entry and file
// ending; its seeds are made for the same list, each prefixed with its index.
#pragma once

#include <cstddef>

namespace hollomer::fuzz {

struct FormTarget {
    const char* entry;
    const char* ending;
};

inline constexpr FormTarget form_targets[] = {
    {"TITLE.GFX", ".png"},  {"FLOOR.GFX", ".png"},   {"FLAG.GFX", ".png"},     {"BALL.GFX", ".png"},
    {"TITLE.PAL", ".png"},  {"TITLE.PAL", ".txt"},   {"DEMOFONT.BMF", ".txt"}, {"CONFIG.SCR", ".txt"},
    {"GREETZ.DAT", ".txt"}, {"VECTORS.DAT", ".txt"}, {"HOLLOMER.FMT", ".song"},
};
inline constexpr size_t form_target_count = sizeof form_targets / sizeof form_targets[0];

}  // namespace hollomer::fuzz
