// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An output file of a run or of a tool (frame log, screenshot, WAV, MIDI file, port log, an
// extracted entry, a rebuilt archive): checked and opened as NAME.part before the work starts,
// renamed to NAME only when complete, so that nothing the user had is truncated or replaced by
// a run that fails or is cut short.
//
// NAME must be a new name or a regular file the user may write (also through a symbolic link,
// which stays a link: the file it names is replaced). Anything else (a directory, a device, a
// terminal, a pipe or FIFO, a socket, a link to nothing, a read-only file) is refused before
// the work, with the reason. A finished file keeps the permissions (and, where the system
// allows, the owner) of the one it replaces. A NAME.part that is anything but a regular file
// (a link, a FIFO) is refused, never followed; a regular one is a killed run's and is removed.
//
// An output that makes sense as a stream may go to standard output instead: named "-", or
// named as standard output itself (/dev/stdout) when that is a pipe, a terminal or a device.
// It is then written as it is, never replaced or renamed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace hollomer {

// Whether an output may be standard output.
enum class StandardOutput {
    refused,   // a file only
    text,      // also standard output, whatever it is
    bytes,     // also standard output, unless that is a terminal (binary data would garble it)
};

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
    bool open(const std::string& name, std::string& error, StandardOutput stream = StandardOutput::refused);

    // The .part file (or standard output), open for writing (nullptr when not open).
    std::FILE* file() const { return file_; }
    const std::string& name() const { return name_; }
    // The .part file's path, for a writer that opens it again by name (FFmpeg's muxers).
    const std::string& part_name() const { return part_; }
    bool is_open() const { return file_ != nullptr; }
    bool is_standard_output() const { return standard_output_; }

    // Close and rename into place. written: the writer's own verdict (everything went out). False,
    // with error "cannot write NAME: REASON", when the file could not be completed; the .part
    // file is then removed. Standard output is flushed, not closed.
    bool commit(bool written, std::string& error);

    // Close and remove the .part file (an output still waiting to be written too).
    void discard();

    // For the many outputs of one run that are written late (a screenshot of every retrace):
    // the checked .part file stays, closed, so that thousands of them hold no descriptors, and
    // reopen() opens it again for writing (never following a link put there meanwhile).
    void close_until_written();
    bool reopen(std::string& error);

private:
    bool open_standard_output(StandardOutput stream, std::string& error);

    std::string name_;       // as given, for messages
    std::string target_;     // the file that the finished output replaces
    std::string part_;
    std::FILE* file_ = nullptr;
    bool part_exists_ = false;        // part_ is ours, open or waiting to be reopened
    bool standard_output_ = false;
};

// Writes bytes into out and completes it (renamed into place, or standard output flushed).
bool write_output_bytes(OutputFile& out, std::span<const uint8_t> bytes, std::string& error);

}  // namespace hollomer
