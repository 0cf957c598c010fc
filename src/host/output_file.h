// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An output file of a run (frame log, screenshot, WAV, MIDI file, port log): checked and
// opened as NAME.part before the run starts, renamed to NAME only when complete, so that
// nothing the user had is truncated or replaced by a run that fails or is cut short.
//
// NAME must be a new name or a regular file the user may write (also through a symbolic link,
// which stays a link: the file it names is replaced). Anything else (a directory, a device, a
// FIFO, a socket, a link to nothing, a read-only file) is refused before the run. A finished
// file keeps the permissions of the one it replaces.
#pragma once

#include <cstdio>
#include <string>

namespace hollomer {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();   // an output never completed is discarded

    // Check name and create its .part file. False, with error "cannot write NAME: REASON",
    // when the output cannot be made; nothing existing is touched then.
    bool open(const std::string& name, std::string& error);

    // The .part file, open for writing (nullptr when not open).
    std::FILE* file() const { return file_; }
    const std::string& name() const { return name_; }
    // The .part file's path, for a writer that opens it again by name (FFmpeg's muxers).
    const std::string& part_name() const { return part_; }
    bool is_open() const { return file_ != nullptr; }

    // Close and rename into place. written: the writer's own verdict (everything went out). False,
    // with error "cannot write NAME: REASON", when the file could not be completed; the .part
    // file is then removed.
    bool commit(bool written, std::string& error);

    // Close and remove the .part file.
    void discard();

private:
    std::string name_;       // as given, for messages
    std::string target_;     // the file that the finished output replaces
    std::string part_;
    std::FILE* file_ = nullptr;
};

}  // namespace hollomer
