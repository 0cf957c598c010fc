// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing song files by kind: text sources (.song) and compiled FMT files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_data.h"

namespace hollomer {

// A path ending in ".song" is read as text, anything else as an FMT file; either way the song
// is checked against the player's limits. Read within the sources' bounds (common/source_file.h).
// Throws std::runtime_error with the path in the message.
SongSource load_song_file(const std::string& path);

}  // namespace hollomer
