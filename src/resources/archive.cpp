// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/archive.h"

#include <algorithm>
#include <vector>

#include "runtime/run_state.h"

namespace hollomer {
namespace {

// Finds named entries in an archive's directory and streams their data into memory. The directory
// holds a count, the name records and then the location records in the same order, so a name's
// index leads to its location. Finding and streaming both go through that lookup, which moves the
// file position. Seek positions are 1-based while stored offsets are 0-based, hence the + 1
// between them.
constexpr int count_position = 6;          // 1-based position of the entry count
constexpr int names_position = 8;          // 1-based position of the first name record
constexpr int name_record_bytes = 11;

// Strips spaces only; a field of nothing but spaces becomes empty.
std::string_view trim_spaces(std::string_view s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

// The dot stays even when the extension is blank, so "INTRO" alone becomes "INTRO."
std::string archive_full_name(std::string_view name_field, std::string_view extension_field) {
    std::string full(trim_spaces(name_field));
    full += '.';
    full += trim_spaces(extension_field);
    return full;
}

// The first of several equal names wins, and entry is written only on a match.
bool archive_lookup(DosFile& file, std::string_view name, ArchiveEntry& entry) {
    dos_seek(file, count_position);
    int16_t count = dos_read_word(file);
    dos_seek(file, names_position);
    for (int k = 1; k <= count; ++k) {
        uint8_t record[name_record_bytes];
        if (dos_read(file, record) == 0 && dos_at_end(file)) return false;
        std::string_view field(reinterpret_cast<const char*>(record), name_record_bytes);
        if (archive_full_name(field.substr(0, 8), field.substr(8, 3)) != name) continue;
        // The location record's position, computed in 16-bit arithmetic as the directory
        // format requires (a directory must end within the first 32767 bytes).
        auto position = static_cast<int16_t>(name_record_bytes * count + 8 * k + 3);
        // With 10 entries and a match at k = 3 this is 110 + 24 + 3 = 137.
        dos_seek(file, position);
        entry.name = std::string(trim_spaces(field.substr(0, 8)));
        entry.extension = std::string(trim_spaces(field.substr(8, 3)));
        entry.data_offset = dos_read_dword(file);
        entry.data_length = dos_read_dword(file);
        return true;
    }
    return false;
}

int64_t archive_entry_bytes_present(const DosFile& file, const ArchiveEntry& entry) {
    // Also keeps the clamp's upper bound from falling below its lower one.
    if (entry.data_offset < 0 || entry.data_length <= 0) return 0;
    // Offset 100 and length 50 in a 120-byte file give 20.
    return std::clamp<int64_t>(file.length - entry.data_offset, 0, entry.data_length);
}

int64_t archive_find(DosFile& file, std::string_view name) {
    ArchiveEntry entry;
    if (!archive_lookup(file, name, entry)) return 0;
    // An entry at offset 0 gives 1, so 0 can mean not found.
    return int64_t{entry.data_offset} + 1;
}

void archive_stream_load(DosFile& file, std::string_view name, std::span<uint8_t> destination,
                         LoadPoll poll) {
    ArchiveEntry entry;
    if (!archive_lookup(file, name, entry)) {
        // A missing name closes the file; after a load it stays open.
        dos_close(file);
        return;
    }
    const int64_t start = static_cast<int64_t>(entry.data_offset) + archive_stream_header_bytes;
    // The length includes the skipped header, so the end counts from the entry's offset, not from
    // start.
    const int64_t end = static_cast<int64_t>(entry.data_offset) + entry.data_length;
    std::vector<uint8_t> chunk(archive_stream_chunk_bytes);
    size_t written = 0;
    int64_t position = start;
    dos_seek(file, position + 1);
    while (position < end) {
        auto size = static_cast<size_t>(std::min<int64_t>(archive_stream_chunk_bytes, end - position));
        // Polling on both sides of the read leaves at most one chunk read between polls.
        if (poll && run_state().music_during_loading) poll();
        dos_read(file, std::span<uint8_t>(chunk.data(), size));
        if (poll && run_state().music_during_loading) poll();
        size_t room = destination.size() - written;
        // Once the destination is full this is 0, and reading goes on without copying.
        size_t copy = std::min(size, room);
        std::copy_n(chunk.begin(), copy, destination.begin() + static_cast<std::ptrdiff_t>(written));
        written += copy;
        position += static_cast<int64_t>(size);
        if (dos_at_end(file)) break;
    }
}

}  // namespace hollomer
