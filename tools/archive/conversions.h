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

enum class FileForm { raw, png, text };
FileForm form_of(const std::string& path);

// Throws ToolError when data cannot be the entry name (wrong size, truncated, bad header).
void validate_entry(const std::string& name, const std::vector<uint8_t>& data);

struct MadeEntry {
    std::vector<uint8_t> data;
    std::optional<std::vector<uint8_t>> palette;   // the picture's palette entry, when it is to change
    std::string note;                              // what was changed on the way, for the user
};

// The bytes of entry name made from the file at path (validated), for archive: an entry of that
// name there is the one being replaced (a streamed entry keeps its 7-byte header, a picture its
// size), and a picture's colours are matched to its palette entry there (see picture_colours.h).
MadeEntry entry_from_file(const std::string& name, const std::string& path, const Archive& archive,
                          ColourChoice colours = ColourChoice::exact);

// Write entry to path in the form its ending asks for; pictures take their palette from
// archive.
void entry_to_file(const Archive& archive, const StoredEntry& entry, const std::string& path);

}  // namespace hollomer::tool
