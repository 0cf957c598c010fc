// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/seek_target.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "driver/demo.h"

namespace hollomer {

int scene_index(std::string_view name) {
    const auto names = demo_scene_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {

// A day is far beyond the demo's end, and keeps the microseconds well inside 64 bits.
constexpr int64_t longest_seek_us = 86400LL * 1000000;

// "146.9" (digits with at most one decimal point, no sign) as whole microseconds, the digits
// past the microsecond rounded to the nearest, halves to even.
std::optional<int64_t> seconds_as_us(std::string_view text) {
    int64_t us = 0;
    int fraction_digits = -1;               // -1: no point yet
    int digits = 0;
    int first_dropped = -1;                 // the first digit past the microsecond
    bool dropped_rest = false;              // a non-zero digit after that one
    for (char c : text) {
        if (c == '.' && fraction_digits < 0) {
            fraction_digits = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        ++digits;
        const int d = c - '0';
        if (fraction_digits >= 6) {
            if (first_dropped < 0) first_dropped = d;
            else dropped_rest = dropped_rest || d != 0;
            continue;
        }
        if (fraction_digits >= 0) ++fraction_digits;
        us = us * 10 + d;
        if (us > longest_seek_us * 10) return std::nullopt;   // too long whatever follows
    }
    if (digits == 0) return std::nullopt;
    for (int k = std::max(fraction_digits, 0); k < 6; ++k) us *= 10;
    if (first_dropped > 5 || (first_dropped == 5 && (dropped_rest || us % 2 == 1))) ++us;
    if (us > longest_seek_us) return std::nullopt;
    return us;
}

}  // namespace

std::optional<SeekTarget> parse_seek_target(std::string_view text) {
    // Scene names ignore case, as the demo's own words do.
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const int scene = scene_index(lower); scene >= 0) return SeekTarget{scene, 0};
    const std::optional<int64_t> us = seconds_as_us(text);
    if (!us) return std::nullopt;
    return SeekTarget{-1, *us};
}

}  // namespace hollomer
