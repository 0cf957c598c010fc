// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/closest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace hollomer {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 0x7F may be.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Works through the edit table with one row kept: after pass i, row[j] is the distance from the
// first i characters of a to the first j of b.
size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // Here row[j] is still the previous pass's value and row[j - 1] already this one's;
            // diagonal saves the previous row[j - 1], which has been overwritten. The three terms
            // are a deletion, an insertion, and a match or substitution.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::string_view> closest_name(std::string_view name, std::span<const std::string_view> names) {
    const std::string wanted = lower(name);
    std::optional<std::string_view> best;
    // One more than the edits allowed, as the test below is strict: 5 letters allow 2 edits, 12
    // allow 4. On a tie the earlier candidate stays.
    size_t best_distance = std::max<size_t>(2, wanted.size() / 3) + 1;
    size_t prefix_matches = 0;
    std::string_view prefix_match;
    for (std::string_view candidate : names) {
        const size_t d = edit_distance(wanted, lower(candidate));
        if (d < best_distance) {
            best_distance = d;
            best = candidate;
        }
        if (wanted.size() >= 3 && lower(candidate).starts_with(wanted)) {
            ++prefix_matches;
            prefix_match = candidate;
        }
    }
    // A prefix counts only when no name was near enough: "ful" is 7 edits from "fullscreen", yet
    // finds it if no other candidate starts so.
    if (!best && prefix_matches == 1) best = prefix_match;
    return best;
}

std::string joined(std::span<const std::string_view> names, std::string_view separator) {
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

}  // namespace hollomer
