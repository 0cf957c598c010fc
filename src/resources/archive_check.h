// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's structure, checked once before anything is read from it: the directory lies
// inside the file, and so does every entry's data. The program checks its archive at start-up
// and the archive tool every file it opens, with this one check, so both name a damaged file's
// fault in the same words.
//
// What an entry holds (short pictures, odd counts) is not checked here: the loaders read what
// is there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dos_file.h"

namespace hollomer {

// The largest directory ends within the first 32767 bytes of the file (1724 entries).
inline constexpr int archive_max_entries = 1724;
inline constexpr int64_t archive_directory_limit = 32767;
// The loaders read offsets and lengths as signed numbers: every entry ends within the first
// 2 GiB - 1 bytes, so one entry holds at most that less the smallest directory (one entry's).
inline constexpr int64_t archive_end_limit = 0x7FFFFFFF;
inline constexpr int64_t archive_entry_limit = archive_end_limit - (7 + 11 + 3 + 8);

// What is wrong with the archive and where ("entry TITLE.GFX is truncated (64011 bytes at
// offset 18127, file has 50000)"), or an empty string when its structure is sound. head holds
// the file's first bytes: all of them, or at least archive_directory_limit.
std::string archive_structure_fault(std::span<const uint8_t> head, int64_t file_length);

// The same for an open archive file; reads its directory and moves the file position.
std::string archive_file_fault(DosFile& file);

}  // namespace hollomer
