// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Words cut into lines of a width, at spaces where they can be: the keys panel over the
// picture, and --help's descriptions in an 80-column terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hollomer {

// At least one line (an empty one for no words); none for a width of 0 or less. A word longer
// than the width is cut.
std::vector<std::string> wrapped_lines(std::string_view words, int width);

// --help's lines fit a terminal of 80 columns.
inline constexpr int help_width = 79;

// One entry of a --help list, each line ending in a newline: `left` (indented as given), then
// `words` from `column` on, wrapped to `width` columns under one another; a `left` that reaches
// the column stands on a line of its own. `tail` ends the last line whole (two spaces before
// it), or a line of its own where it would not fit there.
std::string help_entry(std::string_view left, std::string_view words, int column, int width,
                       std::string_view tail = "");

}  // namespace hollomer
