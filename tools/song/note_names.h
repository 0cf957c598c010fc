// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tracker note names for song cells, named after the pitch the FM chip really plays.
//
// Cell 2-127 is note n = cell - 2; the chip plays F-number table entry n mod 12 in block
// n / 12 (block bits wrap above 7). Table entry 0 (363) in block 4 is 275.4 Hz, 11 cents under
// C#4, and every entry lies 9 to 11 cents under an equal-tempered semitone. An instrument's two
// operators run at that frequency times their multipliers, and the voice sounds at the greatest
// common divisor of the two: with multipliers 1 and 1 (or 2 and 1) note n sounds as MIDI key
// n + 13, a little flat, so the name of cell c is the name of key c + 11 (C-4 = key 60 =
// cell 49, A-4 = cell 58 at 437.7 Hz); multipliers 4 and 2 sound an octave higher (key n + 25),
// a half and a half an octave lower (key n + 1),
// 10 and 5 at 2.5 times the frequency (15.86 semitones up: key n + 41, 24 cents flat).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "song_data.h"

namespace hollomer {

inline constexpr int cell_empty = 0;
inline constexpr int cell_note_off = 1;
inline constexpr int plain_key_offset = 13;   // note n sounds as key n + 13 at multipliers 1 and 1

// Three characters: "...", "===", a note such as "C-4" or "F#2", or "$7E" for a cell whose
// pitch has no one-digit octave. key_offset: the instrument's, from instrument_key_offset.
std::string cell_token(uint8_t cell, int key_offset = plain_key_offset);
std::optional<uint8_t> parse_cell_token(std::string_view token, int key_offset = plain_key_offset);
// Whether the token has a cell's form; a note name may still lie outside an instrument's range.
bool is_cell_token(std::string_view token);

// The factor the instrument's voice sounds at over the note's frequency: the greatest common
// divisor of its operators' multipliers (0 is one half; 11, 13 and 14 play as 10, 12 and 15).
double instrument_pitch_factor(const SongInstrument& instrument);
// The MIDI key that note n sounds nearest to, minus n, for notes below 96 on that instrument.
int instrument_key_offset(const SongInstrument& instrument);

// The frequency the chip plays for note n (cell - 2), from the F-number table, block and the
// chip's 49716 Hz sample rate, times the instrument's pitch factor.
double fm_note_frequency(int note, double pitch_factor = 1.0);
// The MIDI key of the equal-tempered pitch nearest to that frequency (n + 13 below note 96 at
// factor 1).
int fm_note_key(int note, double pitch_factor = 1.0);

}  // namespace hollomer
