// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_timing.h"

namespace hollomer {

// Lays the order list out in absolute ticks and the stored patterns in per-slot grids. An empty
// order list gives no rows and a loop_tick of 0.
SongSchedule song_schedule(const SongSource& song) {
    SongSchedule s;
    int64_t tick = 0;
    const int entries = static_cast<int>(song.order.size());
    for (int k = 0; k < entries; ++k) {
        const int ticks = song.order[k].ticks;
        for (int r = 0; r < song.last_row; ++r) {
            s.rows.push_back({tick, k, r});
            tick += ticks;
        }
        // At last_row 63, with entries of 2 then 3 ticks, entry 0's final row is at 124, tick
        // leaves the loop at 126 and entry 1 starts at 129. The modulo lends the last entry the
        // duration of entry 0, making the sum the loop point.
        tick += song.order[(k + 1) % entries].ticks;
    }
    s.loop_tick = tick;
    return s;
}

std::vector<std::vector<std::array<uint8_t, fmt_channels>>> loaded_slots(const SongSource& song) {
    const int slots = song_highest_slot(song.last_row) + 1;
    std::vector<std::vector<std::array<uint8_t, fmt_channels>>> cells(
        slots, std::vector<std::array<uint8_t, fmt_channels>>(song.last_row + 1));
    for (const StoredPattern& p : song.patterns) {
        if (p.slot >= slots) continue;
        for (size_t r = 0; r < p.cells.size() && r < cells[p.slot].size(); ++r)
            for (int c = 0; c < fmt_channels; ++c)
                if (p.cells[r][c] != 0) cells[p.slot][r][c] = p.cells[r][c];
    }
    return cells;
}

}  // namespace hollomer
