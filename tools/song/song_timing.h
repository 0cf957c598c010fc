// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// When each row of a song plays, by the sequencer's rules: rows 0 to R - 1 of each order entry
// at that entry's row duration; after row R - 1 the next entry's row 0 comes one old duration
// plus one new duration later (the unplayed row R held for the new entry's duration).
#pragma once

#include <cstdint>
#include <vector>

#include "song_data.h"

namespace hollomer {

inline constexpr double timer_ticks_per_second = 18.2065;

struct PlayedRow {
    int64_t tick = 0;   // timer ticks since the first row
    int order_pos = 0;
    int row = 0;
};

// One pass of the order list (entry 0 to the last), starting at tick 0, plus the tick at which
// entry 0 comes round again.
struct SongSchedule {
    std::vector<PlayedRow> rows;
    int64_t loop_tick = 0;
};

SongSchedule song_schedule(const SongSource& song);

// The cells each slot holds once every stored pattern is loaded, in the loader's manner (a
// slot filled twice keeps the earlier cells where the later pattern is empty).
std::vector<std::vector<std::array<uint8_t, fmt_channels>>> loaded_slots(const SongSource& song);

}  // namespace hollomer
