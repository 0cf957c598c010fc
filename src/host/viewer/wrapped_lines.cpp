// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/wrapped_lines.h"

namespace hollomer {

// Breaks words greedily into lines, and builds from them the hanging entries of a help list.
std::vector<std::string> wrapped_lines(std::string_view words, int width) {
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    const auto w = static_cast<size_t>(width);
    while (words.size() > w) {
        // The search includes position w itself, so a word that ends exactly at the width stays:
        // "ab cd" at width 2 gives "ab" and "cd".
        size_t cut = words.rfind(' ', w);
        if (cut == std::string_view::npos || cut == 0) cut = w;
        lines.emplace_back(words.substr(0, cut));
        words.remove_prefix(cut);
        while (!words.empty() && words.front() == ' ') words.remove_prefix(1);
    }
    if (!words.empty() || lines.empty()) lines.emplace_back(words);
    return lines;
}

std::string help_entry(std::string_view left, std::string_view words, int column, int width, std::string_view tail) {
    std::vector<std::string> lines = wrapped_lines(words, width - column);
    if (!tail.empty()) {
        // There are no lines when the column leaves no width, so the cast never sees a negative
        // number.
        if (!lines.empty() && lines.back().size() + 2 + tail.size() <= static_cast<size_t>(width - column))
            lines.back() += "  " + std::string(tail);
        else
            lines.emplace_back(tail);
    }
    const std::string indent(static_cast<size_t>(column), ' ');
    std::string text(left);
    // Two spaces must remain between `left` and the words; otherwise the words begin on the next
    // line.
    if (text.size() + 2 > static_cast<size_t>(column)) text += "\n" + indent;
    else text.resize(static_cast<size_t>(column), ' ');
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : indent) + lines[i] + "\n";
    return text;
}

}  // namespace hollomer
