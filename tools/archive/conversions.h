// Between archive entries and the files people edit: an entry's readable form is chosen by the
// file name's ending (".png" for pictures and palettes, ".txt" for palettes, the font, text
// screens, greetings and shapes; anything else is the entry's bytes as they are).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_file.h"

namespace hollomer::tool {

enum class FileForm { raw, png, text };
FileForm form_of(const std::string& path);

// Throws ToolError when data cannot be the entry name (wrong size, truncated, bad header).
void validate_entry(const std::string& name, const std::vector<uint8_t>& data);

// The bytes of entry name made from the file at path (validated). old_data is the entry being
// replaced, if any: a streamed entry keeps its 7-byte header.
std::vector<uint8_t> entry_from_file(const std::string& name, const std::string& path,
                                     const std::vector<uint8_t>* old_data);

// Write entry to path in the form its ending asks for; pictures take their palette from
// archive.
void entry_to_file(const Archive& archive, const StoredEntry& entry, const std::string& path);

}  // namespace hollomer::tool
