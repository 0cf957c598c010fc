// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "note_names.h"

#include <array>
#include <cmath>
#include <numeric>

namespace hollomer {

namespace {

// Twice the first entry is 726, a semitone above the last, 686, so the next block carries the
// scale on.
constexpr std::array<int, 12> fnum_table = {363, 385, 408, 432, 458, 485,
                                            514, 544, 577, 611, 647, 686};
constexpr std::array<const char*, 12> pitch_names = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                     "F#", "G-", "G#", "A-", "A#", "B-"};
// The chip's frequency multipliers, in halves (register value 0 is one half).
constexpr std::array<int, 16> multiplier_halves = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
constexpr char hex_digits[] = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The MIDI key a note name such as "C-4" or "F#2" names.
std::optional<int> named_key(std::string_view t) {
    // Reads three characters unchecked; is_cell_token tests the length first. F#2 gives (2 + 1) *
    // 12 + 6 = 42.
    for (int p = 0; p < 12; ++p)
        if (t[0] == pitch_names[p][0] && t[1] == pitch_names[p][1] && t[2] >= '0' && t[2] <= '9')
            return (t[2] - '0' + 1) * 12 + p;
    return std::nullopt;
}

}  // namespace

std::string cell_token(uint8_t cell, int key_offset) {
    if (cell == cell_empty) return "...";
    if (cell == cell_note_off) return "===";
    const int key = cell - 2 + key_offset;
    const int octave = key / 12 - 1;
    // With offset 13, cell 127 is key 138, octave 10, and so becomes $7F.
    if (cell >= 0x80 || key < 12 || octave > 9) {
        return std::string{'$', hex_digits[cell >> 4], hex_digits[cell & 15]};
    }
    return std::string(pitch_names[key % 12]) + static_cast<char>('0' + octave);
}

bool is_cell_token(std::string_view t) {
    if (t.size() != 3) return false;
    if (t == "..." || t == "===") return true;
    // The first digit stops at 7, so the $80 to $FF that cell_token can write are not read back.
    if (t[0] == '$') return hex_value(t[1]) >= 0 && hex_value(t[1]) <= 7 && hex_value(t[2]) >= 0;
    return named_key(t).has_value();
}

std::optional<uint8_t> parse_cell_token(std::string_view t, int key_offset) {
    if (!is_cell_token(t)) return std::nullopt;
    if (t == "...") return cell_empty;
    if (t == "===") return cell_note_off;
    if (t[0] == '$') return static_cast<uint8_t>(hex_value(t[1]) * 16 + hex_value(t[2]));
    const int cell = *named_key(t) - key_offset + 2;
    // With offset 13, C-0 is key 12 and would land on cell 1, the note-off, so it is refused; C#0
    // gives cell 2.
    if (cell < 2 || cell > 127) return std::nullopt;
    return static_cast<uint8_t>(cell);
}

double instrument_pitch_factor(const SongInstrument& instrument) {
    // Halves keep the divisor in whole numbers: registers 3 and 2 are 6 and 4 halves, divisor 2,
    // factor 1.0.
    return std::gcd(multiplier_halves[instrument.modulator.multiplier & 15],
                    multiplier_halves[instrument.carrier.multiplier & 15]) / 2.0;
}

int instrument_key_offset(const SongInstrument& instrument) {
    // Every table entry lies 9 to 11 cents flat and no multiplier moves a pitch more than 31
    // cents off a whole semitone, so every note is nearest to the key n + this offset.
    return fm_note_key(0, instrument_pitch_factor(instrument));
}

double fm_note_frequency(int note, double pitch_factor) {
    // Note 47 is entry 11 in block 3: 686 * 49716 / 2^17 = 260.2 Hz, nearest to key 60. Note 96
    // wraps to block 0.
    const int block = (note / 12) & 7;
    return fnum_table[note % 12] * 49716.0 / std::ldexp(1.0, 20 - block) * pitch_factor;
}

int fm_note_key(int note, double pitch_factor) {
    return static_cast<int>(std::lrint(69.0 + 12.0 * std::log2(fm_note_frequency(note, pitch_factor) / 440.0)));
}

}  // namespace hollomer
