// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Between archive entries and the files people edit: an entry's readable form is chosen by the
// file name's ending (".png" for pictures and palettes, ".txt" for palettes, the font, text
// screens, greetings and shapes; anything else is the entry's bytes as they are).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/picture_colours.h"

namespace hollomer::tool {

// By the file's ending: ".png", ".txt" or ".song", ".raw" (the entry's bytes as they are,
// kept even when the demo would refuse them), anything else (the entry's bytes, checked).
enum class FileForm { bytes, raw, png, text };
FileForm form_of(const std::string& path);

// Throws ToolError when data cannot be the entry name (wrong size, truncated, bad header).
void validate_entry(const std::string& name, const std::vector<uint8_t>& data);

struct MadeEntry {
    std::vector<uint8_t> data;
    std::optional<std::vector<uint8_t>> palette;   // the picture's palette entry, when it is to change
    std::string note;                              // what was changed on the way, for the user
};

// The bytes of entry name made from a readable form's bytes (a file's contents, what names it
// in messages), validated, for archive: an entry of that name there is the one being replaced
// (a streamed entry keeps its 7-byte header, a picture its size), and a picture's colours are
// matched to its palette entry there (see picture_colours.h). Throws ToolError.
MadeEntry entry_from_form(const std::string& name, FileForm form, const std::vector<uint8_t>& bytes,
                          const Archive& archive, ColourChoice colours, const std::string& what);
// The same from the file at path, read within the sources' bounds (common/source_file.h).
MadeEntry entry_from_file(const std::string& name, const std::string& path, const Archive& archive,
                          ColourChoice colours = ColourChoice::exact);

// The entry in a readable form: the file's bytes. Pictures take their palette from archive.
// Throws ToolError when the entry cannot be shown in that form (damaged, or no such form).
std::vector<uint8_t> entry_form_bytes(const Archive& archive, const StoredEntry& entry, FileForm form,
                                      const std::string& what);

}  // namespace hollomer::tool
