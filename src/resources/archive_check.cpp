// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/archive_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "resources/archive.h"
#include "resources/printable_name.h"

namespace hollomer {
namespace {

// Judges whether an archive's directory and data ranges fit inside the file. archive_file_fault
// reads the leading bytes and passes them to archive_structure_fault, which tests the entry count,
// then the directory's extent, then each entry in stored order. Each test relies on the ones
// before it, because they prove that the bytes it reads are there. The first fault found is
// returned as a phrase; an empty string means that no test failed.
constexpr int64_t count_offset = 5;
constexpr int64_t names_offset = 7;
constexpr int64_t name_record_bytes = 11;
constexpr int64_t spare_bytes = 3;
constexpr int64_t location_record_bytes = 8;

// Little-endian. The top byte is widened to unsigned before its shift, since bit 31 would not fit
// a signed int. The caller must make sure that at + 3 lies inside b.
uint32_t get32(std::span<const uint8_t> b, int64_t at) {
    const auto i = static_cast<size_t>(at);
    return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<uint32_t>(b[i + 3]) << 24;
}

}  // namespace

std::string archive_structure_fault(std::span<const uint8_t> head, int64_t file_length) {
    const auto held = static_cast<int64_t>(head.size());
    const std::string file_has = "file has " + std::to_string(file_length);
    // Seven bytes are the least that let the two count bytes at offsets 5 and 6 be read below.
    if (file_length < names_offset)
        return "it is too short for a directory (" + std::to_string(names_offset) + " bytes needed, " + file_has + ")";
    // Read as signed, so stored bytes FF FF give -1 and are refused by the range test.
    const auto count = static_cast<int16_t>(head[count_offset] | head[count_offset + 1] << 8);
    if (count < 0 || count > archive_max_entries)
        return "its entry count at offset 5 is " + std::to_string(count) + " (0 to " +
               std::to_string(archive_max_entries) + " allowed)";
    const int64_t locations = names_offset + name_record_bytes * count + spare_bytes;
    const int64_t directory_end = locations + location_record_bytes * count;
    // For one entry the locations start at 21 and the directory ends at 29. Comparing with held as
    // well keeps every index into head below in range when the caller passes fewer bytes than the
    // file has.
    if (directory_end > file_length || directory_end > held)
        return "its directory of " + std::to_string(count) + " entries runs past the end of the file (" +
               std::to_string(directory_end) + " bytes needed, " + file_has + ")";
    for (int64_t k = 0; k < count; ++k) {
        const auto* record = reinterpret_cast<const char*>(&head[static_cast<size_t>(names_offset + name_record_bytes * k)]);
        const std::string name = printable_name(archive_full_name(std::string_view(record, 8), std::string_view(record + 8, 3)));
        // Offsets and lengths are taken as the unsigned numbers they are stored as; the
        // loaders read them signed, so anything from 2 GiB on is outside every file.
        const uint64_t offset = get32(head, locations + location_record_bytes * k);
        const uint64_t length = get32(head, locations + location_record_bytes * k + 4);
        const auto size = static_cast<uint64_t>(file_length);
        const std::string where = " (offset " + std::to_string(offset);
        if (offset < static_cast<uint64_t>(directory_end))
            return "entry " + name + " starts inside the directory" + where + ", the directory ends at " +
                   std::to_string(directory_end) + ")";
        // An offset equal to the file size passes, so an empty entry may sit at the very end. This
        // test must come first: size - offset is unsigned and would wrap for a larger offset.
        if (offset > size) return "entry " + name + " starts past the end of the file" + where + ", " + file_has + ")";
        if (length > size - offset || offset + length > static_cast<uint64_t>(archive_end_limit))
            return "entry " + name + " is truncated (" + std::to_string(length) + " bytes at offset " +
                   std::to_string(offset) + ", " + file_has + ")";
    }
    return {};
}

std::string archive_file_fault(DosFile& file) {
    // 1724 entries need 10 + 19 x 1724 = 32766 bytes, so this much holds the largest directory
    // allowed.
    std::vector<uint8_t> head(static_cast<size_t>(std::clamp<int64_t>(file.length, 0, archive_directory_limit)));
    dos_seek(file, 1);
    if (dos_read(file, head) != static_cast<int64_t>(head.size())) return "its directory cannot be read";
    return archive_structure_fault(head, file.length);
}

}  // namespace hollomer
