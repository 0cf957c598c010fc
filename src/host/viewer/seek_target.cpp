// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/seek_target.h"

#include <charconv>
#include <cmath>

#include "driver/demo.h"

namespace hollomer {

int scene_index(std::string_view name) {
    const auto names = demo_scene_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<SeekTarget> parse_seek_target(std::string_view text) {
    if (const int scene = scene_index(text); scene >= 0) return SeekTarget{scene, 0};
    double seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds,
                                     std::chars_format::fixed);
    // A day is far beyond the demo's end, and keeps the microseconds well inside 64 bits.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > 86400)
        return std::nullopt;
    return SeekTarget{-1, static_cast<int64_t>(std::nearbyint(seconds * 1e6))};
}

}  // namespace hollomer
