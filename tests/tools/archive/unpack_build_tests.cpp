// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Unpack and build agree on every archive unpack takes: the folder it writes builds the same
// entries again, damaged ones included (as their .raw bytes), or unpack refuses up front and
// writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_commands.h"
#include "archive/archive_file.h"
#include "common/source_file.h"
#include "damage_cases.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

const std::string built_archive = std::string(HOLLOMER_BUILD_DIR) + "/HOLLOMER.BIN";

// The damaged archives of fuzz/damaged-archives, and single bytes flipped across the whole
// file and its directory.
std::vector<fuzz::DamagedArchive> damaged_cases() {
    const std::vector<uint8_t> whole = read_source_file(built_archive, archive_end_limit);
    std::vector<fuzz::DamagedArchive> cases = fuzz::damaged_archives(whole);
    const size_t directory_end = 7 + 19 * tool::parse_archive(whole, "built").entries.size() + 3;
    for (size_t at = 0; at < whole.size(); at += at < directory_end ? 5 : 1999) {
        std::vector<uint8_t> flipped = whole;
        flipped[at] ^= 0x5A;
        cases.push_back({"flip-" + std::to_string(at), std::move(flipped)});
    }
    return cases;
}

TEST(UnpackBuild, AgreeOnEveryDamagedArchive) {
    if (!std::filesystem::exists(built_archive)) GTEST_SKIP() << "no built archive";
    testing::TempDir dir;
    int unpacked = 0, refused = 0;
    for (const fuzz::DamagedArchive& damaged : damaged_cases()) {
        SCOPED_TRACE(damaged.name);
        dir.write("in.bin", damaged.bytes);
        const std::string folder = dir.file("unpacked");
        std::filesystem::remove_all(folder);
        tool::Notes notes;
        std::vector<std::string> paths;
        try {
            paths = tool::unpack_archive(dir.file("in.bin"), folder, notes);
        } catch (const std::exception& e) {
            ++refused;
            EXPECT_FALSE(std::filesystem::exists(folder)) << e.what();
            continue;
        }
        ++unpacked;
        try {
            tool::build_archive_file(dir.file("again.bin"), paths, tool::ColourChoice::exact, notes);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unpack took it, build of its folder failed: " << e.what();
            continue;
        }
        const tool::Archive before = tool::parse_archive(damaged.bytes, damaged.name);
        const tool::Archive after = tool::parse_archive(read_source_file(dir.file("again.bin")), "again.bin");
        ASSERT_EQ(after.entries.size(), before.entries.size());
        for (size_t i = 0; i < before.entries.size(); ++i) {
            EXPECT_EQ(after.entries[i].name, before.entries[i].name);
            EXPECT_TRUE(after.entries[i].data == before.entries[i].data) << before.entries[i].name;
        }
    }
    EXPECT_GT(unpacked, 150);
    EXPECT_GT(refused, 100);
    std::printf("%d damaged archives unpacked and built again, %d refused by unpack\n", unpacked, refused);
}

}  // namespace
}  // namespace hollomer
