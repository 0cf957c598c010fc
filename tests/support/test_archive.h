// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny archives built in the tests, written to a fresh temporary directory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hollomer::testing {

struct TestEntry {
    std::string name;        // "TITLE.PAL"
    std::vector<uint8_t> data;
};

// The archive bytes, as the archive tool writes them (names laid out as given, unchecked, so
// that a test may make an archive the tool would refuse).
std::vector<uint8_t> build_archive(const std::vector<TestEntry>& entries);

// A streamed entry: the 7-byte header (zeros) and the payload.
std::vector<uint8_t> streamed(const std::vector<uint8_t>& payload);

// A fresh directory under the system's temporary directory, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

// Reset the emulated PC and the run state, write the archive as HOLLOMER.BIN into dir and open
// it as the run-wide archive.
void open_test_archive(const TempDir& dir, const std::vector<TestEntry>& entries);

// The built demo's archive is there (in the build directory), for whole runs of the show.
bool demo_built();

// The directory of the built archive when there is one, else dir with a small archive in it
// (the font and the two text screens), for whole runs of the program.
std::string built_or_small_demo(const TempDir& dir);

}  // namespace hollomer::testing
