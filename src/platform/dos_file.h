// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file access as the demo uses it: open for reading and writing (creating a missing file),
// length, close, delete, and byte reads at 1-based positions.
//
// Reads past the end of the file give zero bytes, and so does every read after the file was
// positioned below 1 (which DOS would refuse), until it is positioned again; so a damaged
// archive can never make the program read outside what is there. Every read, these included,
// moves the position on by the bytes asked for, so a loop that reads up to a position or to the
// end of the file always gets there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace hollomer {

struct DosFile {
    std::FILE* handle = nullptr;
    std::string path;
    int64_t length = 0;
    int64_t position = 1;            // 1-based position of the next byte read
    bool bad_position = false;       // positioned below 1: reads fail until the next seek
    bool created = false;            // open made the file
    bool missing = false;            // open failed because there is no such file
    int64_t handle_position = -1;    // where the stdio stream stands (1-based), -1 unknown
};

// The directory that file names are looked up in (the host sets it; default ".").
void set_dos_directory(const std::string& directory);

// Open name in the DOS directory for reading and writing, creating it when missing. Falls back
// to reading only when the file exists but cannot be written. Returns false when the file can
// be neither opened nor created; error then says why in plain words ("permission denied", "it
// is a directory"), and missing tells whether the file is simply not there (for example in a
// directory that cannot be written).
bool dos_open(DosFile& file, const std::string& name, std::string& error);
void dos_close(DosFile& file);
bool dos_delete(const std::string& name);

// Position the next read at a 1-based byte position.
void dos_seek(DosFile& file, int64_t position);

// Read count bytes into out and move the position on by count; bytes past the end of the file,
// or after a seek below position 1, are 0. Returns the number of bytes that really came from
// the file.
int64_t dos_read(DosFile& file, std::span<uint8_t> out);
uint8_t dos_read_byte(DosFile& file);
int16_t dos_read_word(DosFile& file);      // little-endian
int32_t dos_read_dword(DosFile& file);     // little-endian
bool dos_at_end(const DosFile& file);

}  // namespace hollomer
