// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music's own records: the loaded song, the sequencer state and the FM frequency table.
// Shared by the device, loader and sequencer units (and looked at by tests).
#pragma once

#include <array>
#include <cstdint>

namespace hollomer {

inline constexpr int song_channels = 8;
inline constexpr int instrument_register_count = 11;
inline constexpr int max_order_entries = 256;

struct Song {
    std::array<std::array<uint8_t, instrument_register_count>, song_channels> instrument_regs{};
    int16_t last_row = 0;                              // R
    int16_t order_count = 1;                           // O
    std::array<uint8_t, max_order_entries> order_list{};
    std::array<int16_t, max_order_entries> order_ticks{};
    std::array<int16_t, song_channels> drum_keys{};    // MIDI: 35, 40, 42 or 0 (melodic)
};

struct MusicPlayer {
    int16_t order_pos = 0;
    int16_t row_pos = 0;
    int16_t pattern_slot = 0;
    int16_t row_ticks = 0;
    int32_t due_tick = 0;                              // kept in 0-65535
    std::array<int16_t, song_channels> midi_last_note{};
};

Song& song();
MusicPlayer& music_player();

// F-numbers of the twelve semitones of an octave, lowest first; filled by music_init on the
// FM chip.
std::array<uint16_t, 12>& fnum_table();

// The order entry's pattern slot and row duration; entries outside the table give slot 0 and
// duration 0.
int order_slot(const Song& s, int order);
int order_duration(const Song& s, int order);

}  // namespace hollomer
