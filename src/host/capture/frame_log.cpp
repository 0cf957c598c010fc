// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/frame_log.h"

#include <cinttypes>
#include <memory>
#include <vector>

#include "host/capture/display_hash.h"
#include "host/output_file.h"
#include "platform/platform.h"

namespace hollomer {

// Builds the callbacks that write the log as the run goes on. They share one Log through a
// shared_ptr, so the stream and its buffer live until the last callback is destroyed. When the
// file cannot be opened, no callbacks are made.
std::optional<RunOutput> open_frame_log(const std::string& path, std::string& error) {
    struct Log {
        std::vector<char> buffer = std::vector<char>(1 << 16);   // outlives the file's stream
        OutputFile file;
    };
    auto log = std::make_shared<Log>();
    if (!log->file.open(path, error)) return std::nullopt;
    // setvbuf has to come after the open and before the first write to the stream.
    std::setvbuf(log->file.file(), log->buffer.data(), _IOFBF, log->buffer.size());
    RunOutput out;
    out.on_retrace = [log](const Machine& m) {
        std::fprintf(log->file.file(), "%" PRId64 " %s %s\n", m.clock.retraces, display_mode_name(m),
                     display_sha256(m).c_str());
    };
    out.on_scene_start = [log](const Machine& m, const char* scene) {
        std::fprintf(log->file.file(), "scene %s %" PRId64 " %u\n", scene, m.clock.retraces,
                     unsigned{read_tick_counter()});
    };
    out.finish = [log](std::vector<std::string>& problems) {
        std::string error;
        // A failed commit joins the run's list of problems, since the caller's error string
        // belongs to opening alone.
        if (!log->file.commit(true, error)) problems.push_back(error);
    };
    return out;
}

}  // namespace hollomer
