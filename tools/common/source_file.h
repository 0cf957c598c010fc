// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' sources (an archive, a picture, a song, a palette text, a frame log), read whole
// but within bounds: a source must be a regular file no larger than an archive entry can be,
// checked before it is opened for reading, so that /dev/zero, a FIFO or a huge sparse file
// is refused in one line instead of filling the memory or waiting forever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/archive_check.h"

namespace hollomer {

// Throws std::runtime_error "cannot read PATH: REASON" ("no such file or directory", "it is a
// FIFO", "it is 3000000000 bytes, more than the 2147483618 a source may have"). limit: the most
// bytes it may have, by default the most an archive entry can hold.
std::vector<uint8_t> read_source_file(const std::string& path, int64_t limit = archive_entry_limit);

}  // namespace hollomer
