// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The resource archive: a directory of 8.3 names at the start of the file, then the entries.
//
//   offset 0       5 bytes, not read
//   offset 5       entry count C, signed 16-bit
//   offset 7       C name records: 8 bytes of name, 3 of extension, space padded
//   7 + 11C        3 bytes, not read
//   10 + 11C       C location records: data offset (32-bit), data length (32-bit)
//
// Streamed entries begin with a 7-byte header that the loader skips.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace hollomer {

inline constexpr int archive_stream_chunk_bytes = 8000;
inline constexpr int archive_stream_header_bytes = 7;

struct ArchiveEntry {
    std::string name;            // up to 8 characters, as stored
    std::string extension;       // up to 3 characters, as stored
    int32_t data_offset = 0;
    int32_t data_length = 0;
};

// The entry's full name: name and extension with leading and trailing spaces removed, joined
// by a dot.
std::string archive_full_name(std::string_view name_field, std::string_view extension_field);

// Look name up (exact, case-sensitive, first match wins). Returns true and fills entry when
// found. Moves the file position.
bool archive_lookup(DosFile& file, std::string_view name, ArchiveEntry& entry);

// How many of the entry's bytes the file really holds: its data length, less what a truncated
// file lacks (0 for an entry that starts past the end or has a negative offset or length).
int64_t archive_entry_bytes_present(const DosFile& file, const ArchiveEntry& entry);

// 1-based file position of the entry's first data byte, or 0 when no entry has that name.
// Wider than the stored offset, so that the largest one still gets its + 1.
int64_t archive_find(DosFile& file, std::string_view name);

// Called around each chunk of a streamed load while the music-during-loading flag is set, so
// that the music plays on through a long load (the scenes pass the music's tick).
using LoadPoll = void (*)();

// Copy the entry's payload (data length - 7 bytes) into destination in chunks of 8000 bytes,
// calling poll around each chunk while the music-during-loading flag is set. Never writes
// past the end of destination and never reads past the end of the entry. A missing name closes
// the archive, so every later read gives zeros; callers that can do without an entry look it up
// first.
void archive_stream_load(DosFile& file, std::string_view name, std::span<uint8_t> destination,
                         LoadPoll poll);

}  // namespace hollomer
