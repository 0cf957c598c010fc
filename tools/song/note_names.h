// Tracker note names for song cells, named after the pitch the FM chip really plays.
//
// Cell 2-127 is note n = cell - 2; the chip plays F-number table entry n mod 12 in block
// n / 12 (block bits wrap above 7). Table entry 0 (363) in block 4 is 275.4 Hz, 11 cents under
// C#4, and every entry lies 9 to 11 cents under an equal-tempered semitone, so note n sounds as
// the equal-tempered pitch with MIDI key n + 13, a little flat: the name of cell c is the name
// of MIDI key c + 11 (C-4 = key 60 = cell 49, A-4 = cell 58 at 437.7 Hz).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hollomer {

inline constexpr int cell_empty = 0;
inline constexpr int cell_note_off = 1;

// Three characters: "...", "===", a note such as "C-4" or "F#2", or "$7E" for a cell whose
// pitch has no one-digit octave.
std::string cell_token(uint8_t cell);
std::optional<uint8_t> parse_cell_token(std::string_view token);

// The frequency the chip plays for note n (cell - 2), from the F-number table, block and the
// chip's 49716 Hz sample rate.
double fm_note_frequency(int note);
// The MIDI key of the equal-tempered pitch nearest to that frequency (n + 13 below note 96).
int fm_note_key(int note);

}  // namespace hollomer
