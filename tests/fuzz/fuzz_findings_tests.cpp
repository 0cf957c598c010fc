// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that the fuzzers (fuzz/) found to break a reader, replayed through that reader. The
// sanitizer build of the suite is what catches most of them again; the checks here say what
// the reader must give instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "resources/archive.h"
#include "resources/archive_check.h"
#include "runtime/run_state.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using Bytes = std::vector<uint8_t>;

// The input written as HOLLOMER.BIN and opened as the run-wide archive, as the harnesses do.
DosFile& open_bytes(const testing::TempDir& dir, const Bytes& bytes) {
    testing::open_test_archive(dir, {});
    dos_close(run_state().archive);
    dir.write("HOLLOMER.BIN", bytes);
    std::string error;
    EXPECT_TRUE(dos_open(run_state().archive, "HOLLOMER.BIN", error)) << error;
    return run_state().archive;
}

TEST(FuzzFindings, ReadersGiveTheirAnswerOnEveryInputFound) {
    struct Case {
        const char* what;
        Bytes input;
        std::function<void(DosFile&)> check;
    };
    const Case cases[] = {
        // An empty file: the structure check read nothing into an empty buffer, and clearing
        // that buffer passed a null pointer to memset.
        {"archive: an empty file",
         {},
         [](DosFile& file) {
             EXPECT_EQ(archive_file_fault(file), "it is too short for a directory (7 bytes needed, file has 0)");
             uint8_t none[1];
             EXPECT_EQ(dos_read(file, std::span<uint8_t>(none, 0)), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        c.check(open_bytes(dir, c.input));
        dos_close(run_state().archive);
    }
}

}  // namespace
}  // namespace hollomer
