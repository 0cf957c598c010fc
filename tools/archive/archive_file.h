// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive file held in memory: its directory and every entry's bytes, as the archive
// tool reads and writes it (and the tests and fuzzers make their archives with it).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hollomer::tool {

// Every failure the tool reports: one line, shown as it is.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StoredEntry {
    std::string name;              // full 8.3 name, "TITLE.PAL"
    std::vector<uint8_t> data;
    uint32_t offset = 0;           // where it was found (list only)
};

struct Archive {
    std::vector<StoredEntry> entries;
};

// Throws ToolError unless name is an 8.3 name: 1-8 characters, a dot, 0-3 characters, none of
// them a space, a dot, a control character or a path separator.
void check_entry_name(std::string_view name);

// Parse archive bytes; what names the file in messages. Throws ToolError ("FILE is damaged:
// ...", the words the program uses for its own archive) when the directory or an entry lies
// outside the file.
Archive parse_archive(const std::vector<uint8_t>& bytes, const std::string& what);

// How the directory takes the entries' names: checked as 8.3 names (ToolError otherwise), or
// laid out as given, split at the first dot, for tests and fuzzers that make archives the tool
// would refuse.
enum class EntryNames { checked, as_given };

// The archive's directory: a 5-byte signature, the count, the name records, 3 spare bytes and
// the location records, for the entries that follow it in directory order. Throws ToolError
// when the archive would hold too many entries or reach past what the demo reads (2 GiB).
std::vector<uint8_t> archive_directory(const Archive& archive, EntryNames names = EntryNames::checked);

// The whole archive's bytes: the directory, then the entries. Deterministic.
std::vector<uint8_t> serialize_archive(const Archive& archive, EntryNames names = EntryNames::checked);

const StoredEntry* find_entry(const Archive& archive, std::string_view name);
StoredEntry* find_entry(Archive& archive, std::string_view name);

}  // namespace hollomer::tool
