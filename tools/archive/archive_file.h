// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive file held in memory: its directory and every entry's bytes, read from and
// written to disk by the archive tool.
//
// Writes always go to a new file next to the target, renamed over it only when complete, so a
// failed write never damages an existing archive.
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

// The archive bytes: a 5-byte signature, the count, the name records, 3 spare bytes, the
// location records, then the entries in directory order. Deterministic.
std::vector<uint8_t> serialize_archive(const Archive& archive);

const StoredEntry* find_entry(const Archive& archive, std::string_view name);
StoredEntry* find_entry(Archive& archive, std::string_view name);

std::vector<uint8_t> read_file(const std::string& path);
// Write to path + ".part", then rename over path.
void write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace hollomer::tool
