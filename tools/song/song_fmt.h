// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// HOLLOMER.FMT bytes from a song and back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "song_data.h"

namespace hollomer {

// The file: prefix, instruments, counts, order list and durations, slot list, then every
// channel stream with runs of empty cells written as skip bytes (0x80 + run - 1, at most 128
// cells each). Throws std::runtime_error when the song does not fit the format.
std::vector<uint8_t> compile_fmt(const SongSource& song);

// Reads a file the way the demo's loader does, keeping everything a recompile needs. Throws
// std::runtime_error on a file that is too short or whose slots exceed the player's storage.
SongSource decompile_fmt(std::span<const uint8_t> bytes);

// Checks the limits of the format and the player; returns an empty string when the song fits.
std::string check_song(const SongSource& song);

}  // namespace hollomer
