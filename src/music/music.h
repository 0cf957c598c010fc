// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music: output devices, song loader and the polled sequencer.
#pragma once

#include <cstdint>
#include <string_view>

namespace hollomer {

// Devices (output kind and port come from the run-wide options).
int16_t music_init();                    // -1 ready, 0 FM chip not found
void opl_write(int reg, int value);
void midi_out(int value);
void music_silence();
uint16_t probe_sb_base();

// Song.
int16_t song_size(std::string_view name, int which);   // which 0: P, otherwise R
void load_song(std::string_view name);

// Sequencer.
void music_seek(int order, int row);
void music_tick();

// Calls of music_tick since the last reset (tests check where scenes poll the music).
uint64_t music_tick_count();

// Forget the song and player (tests).
void reset_music();

}  // namespace hollomer
