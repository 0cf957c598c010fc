// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A frame log given to `hollomer-song roll --frame-log`: its scene starts read, and drawn
// across a small song's piano roll. Refusals (std::runtime_error) are the tool's answer to a
// bad log; anything else escaping is a fault.
#include <stdexcept>
#include <string>

#include "piano_roll.h"
#include "song_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    static const SongSource song = [] {
        SongSource s;
        s.prefix.assign(song_prefix_size, 0);
        for (int c = 0; c < fmt_channels; ++c) s.instruments[c].name = "I" + std::to_string(c);
        s.last_row = 15;
        s.patterns.push_back({0, std::vector<std::array<uint8_t, fmt_channels>>(16)});
        s.patterns[0].cells[0][0] = 49;
        s.order.push_back({0, 2});
        return s;
    }();
    try {
        const std::vector<SceneStart> scenes = scene_starts_from_frame_log(std::string(data, data + size));
        draw_piano_roll(song, 0, scenes);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
