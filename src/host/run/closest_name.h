// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of a list of names a mistyped one was meant to be: "did you mean ...?".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hollomer {

// Edits (insertions, deletions, substitutions) that turn a into b.
size_t edit_distance(std::string_view a, std::string_view b);

// The name closest to `name` (ignoring case), if one is close enough to have been meant: a few
// edits away (a third of its length, at least two), or the only one that starts with it.
std::optional<std::string_view> closest_name(std::string_view name, std::span<const std::string_view> names);

// The names one after the other: "a, b, c" (or with another separator).
std::string joined(std::span<const std::string_view> names, std::string_view separator = ", ");

}  // namespace hollomer
