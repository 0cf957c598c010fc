// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "HOLLOMER.FMT": eight instruments, the order list with its row durations, and run-length
// compressed patterns, loaded into the Song and run_state().pattern_cells.
//
// Reading never goes past the entry's own data: a missing entry loads nothing, a short one
// loads what is there (bytes past its end read as 0, and the pattern data stops where the
// entry ends). Cells of pattern slots beyond the reserved storage are read and dropped.
#include <algorithm>
#include <string>

#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "resources/archive.h"

namespace hollomer {
namespace {

constexpr int unread_prefix_bytes = 63;
constexpr int name_bytes = 8;
constexpr int last_row_offset = 215;

struct SongReader {
    DosFile& file;
    int64_t remaining = 0;

    bool exhausted() const { return remaining <= 0; }
    uint8_t next() {
        if (exhausted()) return 0;
        --remaining;
        return dos_read_byte(file);
    }
    void skip(int count) {
        for (int i = 0; i < count; ++i) next();
    }
};

// Positions the archive at the entry's first data byte; the reader holds no bytes when the
// entry is missing.
SongReader open_song(std::string_view name) {
    DosFile& file = run_state().archive;
    ArchiveEntry entry;
    if (!archive_lookup(file, name, entry)) return SongReader{file, 0};
    dos_seek(file, int64_t{entry.data_offset} + 1);
    return SongReader{file, entry.data_length};
}

int16_t drum_key_of(const std::string& name) {
    if (name == "BDRUM2  ") return 35;
    if (name == "SNARE1  ") return 40;
    if (name == "HIHAT1  ") return 42;
    return 0;
}

void read_patterns(SongReader& in, Song& s, const std::array<uint8_t, 256>& slots, int count) {
    PatternCells& cells = run_state().pattern_cells;
    for (int k = 0; k < count; ++k) {
        for (int c = 0; c < song_channels; ++c) {
            for (int r = 0; r <= s.last_row;) {
                if (in.exhausted()) return;
                uint8_t v = in.next();
                if (v & 0x80) {
                    r += (v & 0x7F) + 1;
                } else {
                    if (uint8_t* cell = pattern_cell_at(cells, slots[k], r, c)) *cell = v;
                    ++r;
                }
            }
        }
    }
}

void set_up_fm_instruments(const Song& s) {
    static constexpr int operator_registers[10] = {0x20, 0x23, 0x40, 0x43, 0x60,
                                                   0x63, 0x80, 0x83, 0xE0, 0xE3};
    for (int c = 0; c < song_channels; ++c) {
        const int op = (c % 3) + 8 * (c / 3);
        for (int i = 0; i < 10; ++i) opl_write(operator_registers[i] + op, s.instrument_regs[c][i]);
        opl_write(0xC0 + c, s.instrument_regs[c][10]);
    }
}

void set_up_midi_programs() {
    static constexpr uint8_t messages[] = {0xC0, 0x2E, 0xC1, 0x76, 0xC2, 0x78, 0xC3, 0x75,
                                           0xC4, 0x62, 0xC5, 0x26, 0xC6, 0x27, 0xC7, 0x26,
                                           0xB0, 0x07, 0x60, 0xB9, 0x07, 0x32, 0xB5, 0x07,
                                           0x6E, 0xB4, 0x07, 0x7F};
    for (uint8_t byte : messages) midi_out(byte);
}

}  // namespace

Song& song() {
    static Song loaded;
    return loaded;
}

int16_t song_size(std::string_view name, int which) {
    SongReader in = open_song(name);
    if (in.exhausted()) return 0;   // no song: a single empty slot of one row
    in.skip(last_row_offset);
    const int last_row = in.next();
    if (which != 0) return static_cast<int16_t>(last_row);
    return static_cast<int16_t>(std::min(4096 / (last_row + 1), 256));
}

void load_song(std::string_view name) {
    Song& s = song();
    s = Song{};
    SongReader in = open_song(name);
    std::array<std::string, song_channels> names;
    if (!in.exhausted()) {
        in.skip(unread_prefix_bytes);
        for (int i = 0; i < song_channels; ++i) {
            for (int b = 0; b < name_bytes; ++b) {
                uint8_t ch = in.next();
                names[i].push_back(ch == 0 ? ' ' : static_cast<char>(ch));
            }
            for (auto& reg : s.instrument_regs[i]) reg = in.next();
        }
        s.last_row = in.next();
        s.order_count = static_cast<int16_t>(in.next() + 1);
        const int stored_patterns = in.next() + 1;
        for (int i = 0; i < s.order_count; ++i) s.order_list[i] = in.next();
        for (int i = 0; i < s.order_count; ++i) s.order_ticks[i] = in.next();
        std::array<uint8_t, 256> slots{};
        for (int k = 0; k < stored_patterns; ++k) slots[k] = in.next();
        read_patterns(in, s, slots, stored_patterns);
    }
    switch (run_state().options.output_kind) {
        case MusicOutputKind::fm_chip: set_up_fm_instruments(s); break;
        case MusicOutputKind::mpu401:
            for (int c = 0; c < song_channels; ++c) s.drum_keys[c] = drum_key_of(names[c]);
            set_up_midi_programs();
            break;
        case MusicOutputKind::none: break;
    }
}

}  // namespace hollomer
