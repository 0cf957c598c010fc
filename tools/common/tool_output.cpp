// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tool_output.h"

#include <stdexcept>

namespace hollomer {

OutputFile open_tool_output(const std::string& path, StandardOutput stream) {
    OutputFile out;
    std::string error;
    if (!out.open(path, error, stream)) throw std::runtime_error(error);
    return out;
}

void finish_tool_output(OutputFile& out, std::span<const uint8_t> bytes) {
    std::string error;
    if (!write_output_bytes(out, bytes, error)) throw std::runtime_error(error);
}

// Both loops go through files in order, so outputs[i] belongs to files[i]. A throw in the first
// loop comes before any bytes are written; one in the second comes after earlier outputs were
// finished: if the third of five fails, the first two are already complete.
void write_tool_outputs(const std::vector<NamedFile>& files) {
    std::vector<OutputFile> outputs;
    outputs.reserve(files.size());
    // (closed meanwhile: an archive of 1,724 entries would need as many descriptors)
    for (const NamedFile& file : files) {
        outputs.push_back(open_tool_output(file.path));
        outputs.back().close_until_written();
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        // Comes before the write because the first loop left this output closed.
        if (!outputs[i].reopen(error)) throw std::runtime_error(error);
        finish_tool_output(outputs[i], files[i].bytes);
    }
}

}  // namespace hollomer
