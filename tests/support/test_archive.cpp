// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_archive.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "archive/archive_file.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "resources/palette.h"
#include "support/tiny_font.h"

namespace hollomer::testing {
// Builds archives in memory, writes them into temporary directories and opens them as the run's
// archive. open_test_archive ties these together: it clears the shared state, writes the file
// through TempDir, points the DOS layer there and opens it. The TempDir belongs to the caller and
// must outlive the use of its files.
std::vector<uint8_t> build_archive(const std::vector<TestEntry>& entries) {
    tool::Archive archive;
    for (const auto& e : entries) archive.entries.push_back({e.name, e.data, 0});
    return tool::serialize_archive(archive, tool::EntryNames::as_given);
}

std::vector<uint8_t> streamed(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(7 + payload.size(), 0);
    std::copy(payload.begin(), payload.end(), out.begin() + 7);
    return out;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hollomer-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without a filesystem exception, which must
    // not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::FILE* f = std::fopen(file(name).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file(name));
    // Empty data still leaves an empty file, as fopen has created it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void open_test_archive(const TempDir& dir, const std::vector<TestEntry>& entries) {
    // The resets come first because they clear what an earlier test left in the run-wide state;
    // the archive opened below goes into the fresh one.
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    reset_fade_store();
    dir.write("HOLLOMER.BIN", build_archive(entries));
    set_dos_directory(dir.path());
    std::string error;
    if (!dos_open(run_state().archive, "HOLLOMER.BIN", error)) throw std::runtime_error(error);
}

bool demo_built() {
    struct stat st {};
    // An empty file doesn't count as a built demo.
    return ::stat(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN", &st) == 0 && st.st_size > 0;
}

std::string built_or_small_demo(const TempDir& dir) {
    if (demo_built()) return HOLLOMER_BUILD_DIR;
    std::vector<uint8_t> screen(4000, 0x17);
    dir.write("HOLLOMER.BIN", build_archive({{"DEMOFONT.BMF", tiny_font_entry()}, {"CONFIG.SCR", screen}, {"END.SCR", screen}}));
    return dir.path();
}

}  // namespace hollomer::testing
