// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of an archive, for fuzz/damaged-archives, one kind of damage each (see
// damage_cases.h).
//
//   make_damaged ARCHIVE OUTDIR     writes OUTDIR/<case>/HOLLOMER.BIN
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/source_file.h"
#include "damage_cases.h"
#include "resources/archive_check.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::fputs("usage: make_damaged ARCHIVE OUTDIR\n", stderr);
        return 2;
    }
    try {
        const fs::path out_dir = argv[2];
        const auto cases = hollomer::fuzz::damaged_archives(hollomer::read_source_file(argv[1], hollomer::archive_end_limit));
        fs::remove_all(out_dir);
        for (const auto& c : cases) {
            fs::create_directories(out_dir / c.name);
            std::ofstream(out_dir / c.name / "HOLLOMER.BIN", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_damaged: %s\n", e.what());
        return 1;
    }
}
