// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song's text form: what a composer edits, and what the reverse tool writes.
//
//   prefix "text"                 63 bytes the player skips (escapes \\ \" \xNN; NUL-padded)
//   rows 64                       rows per pattern (R + 1); the last row is never played
//   instrument 0 "NAME"           channel 0's instrument, then its three field lines:
//     modulator multiplier=1 level=30 ksl=0 attack=15 decay=3 sustain=15 release=4
//               waveform=0 tremolo=0 vibrato=0 eg_sustain=0 ksr=1
//     carrier   ...same fields...
//     voice     feedback=3 connection=fm      (fm or additive)
//   pattern 5                     a stored pattern filling slot 5, then its rows:
//     00  C-4 ... === ...         row number, then one cell per channel 0-7, each note named
//                                 after the pitch the channel's instrument sounds (note_names.h)
//   order                         the order list, one line per entry:
//     play 5 ticks=2              pattern slot, row duration in timer ticks
//   trailer 00 01                 bytes after the pattern data (rarely needed)
//
// '#' at the start of a word begins a comment (in a word it is a sharp); a '|' between cells is allowed and ignored. Rows left out are empty.
#pragma once

#include <string>

#include "song_data.h"

namespace hollomer {

// Throws std::runtime_error naming the line of the first problem.
SongSource parse_song_text(const std::string& text);
std::string write_song_text(const SongSource& song);

}  // namespace hollomer
