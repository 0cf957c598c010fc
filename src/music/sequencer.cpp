// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The polled sequencer: each music_tick compares the BIOS tick count with the time the next
// row is due and plays at most one row.
#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/platform.h"

namespace hollomer {
namespace {

constexpr int midi_drum_channel = 9;
uint64_t ticks_polled = 0;

void play_fm_cell(int c, int cell) {
    if (cell == 0) return;
    opl_write(0xA0 + c, 0);
    opl_write(0xB0 + c, 0);
    const int n = cell - 2;
    if (n < 0) return;
    const int octave = n / 12;
    const int f = fnum_table()[n % 12];
    opl_write(0xA0 + c, f & 0xFF);
    opl_write(0xB0 + c, (octave * 4) | (f / 256) | 0x20);   // octaves 8-10 wrap to blocks 0-2
}

void play_midi_cell(MusicPlayer& p, const Song& s, int c, int cell) {
    const int n = cell - 2;
    if (s.drum_keys[c] != 0) {
        if (n < 0) return;
        midi_out(0x90 + midi_drum_channel);
        midi_out(s.drum_keys[c]);
        midi_out(0x7F);
        return;
    }
    if (cell == 0) return;
    midi_out(0x80 + c);
    midi_out(p.midi_last_note[c]);
    midi_out(0x7F);
    if (n < 0) return;
    int note = (c == 0 || c == 5) ? n + 16 : n;
    if (note > 127) note = 127;   // cells 114-127 on the lifted channels: the highest MIDI note
    midi_out(0x90 + c);
    midi_out(note);
    midi_out(0x7F);
    p.midi_last_note[c] = static_cast<int16_t>(note);
}

void play_row(MusicPlayer& p, const Song& s) {
    const PatternCells& cells = run_state().pattern_cells;
    const MusicOutputKind kind = run_state().options.output_kind;
    for (int c = 0; c < song_channels; ++c) {
        const int cell = pattern_cell(cells, p.pattern_slot, p.row_pos, c);
        if (kind == MusicOutputKind::fm_chip) play_fm_cell(c, cell);
        else if (kind == MusicOutputKind::mpu401) play_midi_cell(p, s, c, cell);
    }
}

}  // namespace

int order_slot(const Song& s, int order) {
    return order >= 0 && order < max_order_entries ? s.order_list[order] : 0;
}

int order_duration(const Song& s, int order) {
    return order >= 0 && order < max_order_entries ? s.order_ticks[order] : 0;
}

MusicPlayer& music_player() {
    static MusicPlayer player;
    return player;
}

void music_seek(int order, int row) {
    MusicPlayer& p = music_player();
    const Song& s = song();
    p.order_pos = static_cast<int16_t>(order);
    p.row_pos = static_cast<int16_t>(row);
    p.pattern_slot = static_cast<int16_t>(order_slot(s, order));
    const int now = read_tick_counter();
    p.due_tick = (now + p.row_ticks) % 65536;
    p.row_ticks = static_cast<int16_t>(order_duration(s, order));
}

void music_tick() {
    ++ticks_polled;
    MusicPlayer& p = music_player();
    const int now = read_tick_counter();
    if (now < p.due_tick) return;
    const Song& s = song();
    p.due_tick = (p.due_tick + p.row_ticks) % 65536;
    play_row(p, s);
    // The last stored row is never played. ">=" rather than "==" keeps a song of one-row
    // patterns (R = 0), or a seek past the end, inside the pattern instead of counting on.
    if (++p.row_pos >= s.last_row) {
        p.row_pos = 0;
        if (++p.order_pos >= s.order_count || p.order_pos < 0) p.order_pos = 0;
        p.pattern_slot = static_cast<int16_t>(order_slot(s, p.order_pos));
        p.row_ticks = static_cast<int16_t>(order_duration(s, p.order_pos));
        p.due_tick = (p.due_tick + p.row_ticks) % 65536;
    }
}

uint64_t music_tick_count() { return ticks_polled; }

void reset_music() {
    ticks_polled = 0;
    song() = Song{};
    music_player() = MusicPlayer{};
    fnum_table() = {};
}

}  // namespace hollomer
