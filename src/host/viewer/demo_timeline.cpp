// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/demo_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hollomer {

// Compares the options of two runs by five of their fields and turns microsecond times into text,
// counting negative times as zero; the tenths text is built from the rounded microsecond value, so
// the two agree.
bool same_demo_options(const DemoOptions& a, const DemoOptions& b) {
    return a.music_device == b.music_device && a.vsync_mode == b.vsync_mode && a.oldskool == b.oldskool &&
           a.output_kind == b.output_kind && a.output_port == b.output_port;
}

std::string minutes_seconds(int64_t us) {
    const int64_t seconds = std::max<int64_t>(us, 0) / 1000000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

int64_t to_tenths_of_seconds(int64_t us) {
    // Dividing by 1e5 counts tenths, and nearbyint in the default rounding mode sends halves to
    // even: 250,000 us is 2.5 tenths and gives 200,000.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(std::max<int64_t>(us, 0)) / 1e5)) * 100000;
}

std::string tenths_of_seconds(int64_t us) {
    const int64_t tenths = to_tenths_of_seconds(us) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace hollomer
