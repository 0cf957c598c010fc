// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song as a composer edits it: instruments by field, patterns as cells, the order list.
// Compiles to the demo's HOLLOMER.FMT and back without loss.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hollomer {

inline constexpr int fmt_channels = 8;
inline constexpr int song_prefix_size = 63;   // bytes before the instruments; the player skips them

// One FM operator, the fields of its five registers (0x20, 0x40, 0x60, 0x80, 0xE0 + op).
struct OperatorFields {
    int tremolo = 0;        // 0x20 bit 7
    int vibrato = 0;        // 0x20 bit 6
    int eg_sustain = 0;     // 0x20 bit 5: hold at the sustain level until key-off
    int ksr = 0;            // 0x20 bit 4: envelope speeds up with pitch
    int multiplier = 1;     // 0x20 bits 0-3 (0 means one half)
    int ksl = 0;            // 0x40 bits 6-7: level falls with pitch
    int level = 0;          // 0x40 bits 0-5: attenuation, 0 loudest, 63 quietest (0.75 dB steps)
    int attack = 15;        // 0x60 bits 4-7
    int decay = 0;          // 0x60 bits 0-3
    int sustain = 0;        // 0x80 bits 4-7: sustain level, 0 loudest, 15 quietest (3 dB steps)
    int release = 0;        // 0x80 bits 0-3
    int waveform = 0;       // 0xE0: the whole byte (the chip uses the low bits)
};

struct SongInstrument {
    std::string name;       // 8 characters; shorter names are padded with spaces
    OperatorFields modulator;
    OperatorFields carrier;
    int feedback = 0;       // 0xC0 bits 1-3
    int connection = 0;     // 0xC0 bit 0: 0 FM (modulator into carrier), 1 additive
    int c0_high = 0;        // 0xC0 bits 4-7, kept for files that set them
};

// One stored pattern: it fills `slot`; cells[row][channel], 0 empty, 1 note off, 2-127 notes.
struct StoredPattern {
    int slot = 0;
    std::vector<std::array<uint8_t, fmt_channels>> cells;   // last_row + 1 rows
};

struct OrderEntry {
    int slot = 0;
    int ticks = 0;          // duration of one row in timer ticks
};

struct SongSource {
    std::vector<uint8_t> prefix;              // exactly 63 bytes
    std::array<SongInstrument, fmt_channels> instruments;
    int last_row = 63;                        // R: patterns hold R + 1 rows, R are played
    std::vector<StoredPattern> patterns;      // in storage order
    std::vector<OrderEntry> order;            // 1-256 entries
    std::vector<uint8_t> trailer;             // bytes after the pattern data, if any
};

// Highest pattern slot the player reserves for patterns of last_row + 1 rows.
int song_highest_slot(int last_row);

// The 11 register bytes of an instrument in file order (0x20, 0x23, 0x40, 0x43, 0x60, 0x63,
// 0x80, 0x83, 0xE0, 0xE3, 0xC0) and back.
std::array<uint8_t, 11> pack_instrument(const SongInstrument& instrument);
SongInstrument unpack_instrument(const std::string& name, const std::array<uint8_t, 11>& regs);

}  // namespace hollomer
