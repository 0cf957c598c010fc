// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' outputs under the program's own rules (host/output_file.h): checked and opened as
// NAME.part before the work that fills them, renamed into place when complete; devices,
// FIFOs, directories, links to nothing and read-only files refused; "-" standard output where
// the output is a stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/output_file.h"

namespace hollomer {

// Throws std::runtime_error "cannot write PATH: REASON".
OutputFile open_tool_output(const std::string& path, StandardOutput stream = StandardOutput::refused);
// Writes bytes and completes the output; throws std::runtime_error when it cannot.
void finish_tool_output(OutputFile& out, std::span<const uint8_t> bytes);

// A file to be written and its bytes.
struct NamedFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Several outputs made at once (an unpacked folder, previews, piano rolls): all checked and
// opened before the first is written, so that one refused leaves every file as it was.
void write_tool_outputs(const std::vector<NamedFile>& files);

}  // namespace hollomer
