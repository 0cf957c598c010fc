// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each command of hollomer-archive does, apart from its command line: the program runs
// them, the tests call them as they are. Every output is checked before the work that fills
// it and written under the program's output rules (common/tool_output.h); every source is
// read within bounds (common/source_file.h). Failures throw (ToolError or std::runtime_error:
// one line); lines for the user that do not stop the command are added to notes.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/picture_colours.h"

namespace hollomer::tool {

using Notes = std::vector<std::string>;

// One line per entry: name (control characters escaped), offset, length.
std::vector<std::string> list_lines(const std::string& file);

// Entry name into out in the form its ending asks for; "-" is standard output (the entry's
// bytes; not to a terminal).
void extract_entry(const std::string& file, const std::string& name, const std::string& out);

// A new entry, or one replaced, made from source; the archive keeps its mode.
void add_or_replace_entry(const std::string& file, const std::string& name, const std::string& source,
                          ColourChoice colours, bool replace, Notes& notes);

// NAME=PATH, or a PATH whose file name is the entry name, alone or with a form ending (checked).
std::pair<std::string, std::string> source_spec(const std::string& spec);

// A new archive out of the entries made from each source, in the order given.
void build_archive_file(const std::string& out, const std::vector<std::string>& sources, ColourChoice colours,
                        Notes& notes);

// Every entry into outdir as NAME.EXT.FORM; returns the paths in the order that
// build_archive_file takes them to make the archive again, entry for entry. An entry whose
// readable form would not give it back (damaged, or with a header or colours of its own) is
// written as its bytes (.raw), with a note.
std::vector<std::string> unpack_archive(const std::string& file, const std::string& outdir, Notes& notes);

// A PNG of every picture, palette, font, screen and data entry into outdir; returns their names.
std::vector<std::string> preview_archive(const std::string& file, const std::string& outdir);

}  // namespace hollomer::tool
