// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "host/host_options.h"
#include "host/session.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

// Runs the whole program headless in temporary directories and checks its exit status, its stderr
// and what it leaves on disk, then tests the command line parser by itself. The archive cases
// cover a missing, empty, truncated, directory or dangling-link HOLLOMER.BIN, and a failed run
// must neither create the file nor remove it. Another test runs the program twice and compares the
// frame logs. The parser tests look at which words the host takes, which stay in the tail and how
// many errors bad words give.
TEST(Driver, AMissingArchiveLeavesNoFileBehindAndAnEmptyOneIsKept) {
    for (bool empty_file_first : {false, true}) {
        testing::TempDir dir;
        if (empty_file_first) dir.write("HOLLOMER.BIN", {});
        ::testing::internal::CaptureStderr();
        int status = testing::run_hollomer({"--headless", "--dir=" + dir.path()});
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find(empty_file_first ? "HOLLOMER.BIN is empty" : "Cannot find HOLLOMER.BIN"), std::string::npos)
            << err;
        // The file must exist after the run just when the test wrote it, so a run that creates it
        // by opening it, or clears away the empty one, fails here.
        EXPECT_EQ(testing::path_exists(dir.file("HOLLOMER.BIN")), empty_file_first);
    }
}

TEST(Driver, AnArchiveThatCannotBeUsedIsNamedAndKept) {
    std::vector<uint8_t> truncated = testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()}});
    const size_t full = truncated.size();
    // The entry's data starts at offset 29, so cutting 10 bytes off the end shortens that data and
    // leaves what comes before it whole.
    truncated.resize(full - 10);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the archive bytes as an
        // argument.
        void (*make)(const testing::TempDir&, const std::vector<uint8_t>&);
        std::string line;
    };
    const Case cases[] = {
        {"truncated", [](const testing::TempDir& d, const std::vector<uint8_t>& b) { d.write("HOLLOMER.BIN", b); },
         "hollomer: HOLLOMER.BIN is damaged: entry DEMOFONT.BMF is truncated (" + std::to_string(full - 29) +
             " bytes at offset 29, file has " + std::to_string(full - 10) + ")"},
        {"a directory", [](const testing::TempDir& d, const std::vector<uint8_t>&) { ::mkdir(d.file("HOLLOMER.BIN").c_str(), 0755); },
         "hollomer: HOLLOMER.BIN cannot be read: it is a directory"},
        {"a dangling link", [](const testing::TempDir& d, const std::vector<uint8_t>&) {
             ASSERT_EQ(::symlink(d.file("gone").c_str(), d.file("HOLLOMER.BIN").c_str()), 0);
         },
         "hollomer: HOLLOMER.BIN cannot be read: it is a symbolic link to a file that does not exist"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        c.make(dir, truncated);
        ::testing::internal::CaptureStderr();
        const int status = testing::run_hollomer({"--headless", "--dir=" + dir.path(), "-noconfig"});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(err, c.line + "\n") << c.what;
        struct stat st {};
        // lstat looks at the link itself; stat would follow the dangling link and report it as
        // missing.
        EXPECT_EQ(::lstat(dir.file("HOLLOMER.BIN").c_str(), &st), 0) << c.what << ": kept";
    }
}

TEST(Driver, ADirectoryThatIsNotThereIsSaidToBeMissing) {
    testing::TempDir dir;
    // A regular file where a directory is expected, which has a message of its own apart from the
    // one for an absent path.
    dir.write("plain", {1});
    for (const char* name : {"no-such-directory", "plain"}) {
        ::testing::internal::CaptureStderr();
        int status = testing::run_hollomer({"--headless", "--dir=" + dir.file(name)});
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "hollomer: --dir=" + dir.file(name) + ": " +
                           (std::string(name) == "plain" ? "not a directory" : "no such directory") + "\n");
    }
}

TEST(Driver, HeadlessRunsGiveTheSameFrameLogTwice) {
    testing::TempDir dir;
    dir.write("HOLLOMER.BIN", testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()}}));
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        std::string log = dir.file("frames" + std::to_string(i) + ".log");
        EXPECT_EQ(testing::run_hollomer({"--headless", "--dir=" + dir.path(), "--frame-log=" + log, "-noconfig"}), 0);
        logs[i] = testing::read_text_file(log);
    }
    // Two empty logs would also compare equal, so the content is checked first.
    EXPECT_FALSE(logs[0].empty());
    EXPECT_NE(logs[0].find("scene intro_credits "), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST(HostOptions, HostWordsAreTakenOutOfTheTail) {
    const char* argv[] = {"hollomer", "-noconfig", "--headless", "--scale=3", "-unknown", "/VSYNC1",
                          "--screenshot=12:a.png"};
    auto parsed = parse_command_line(7, argv);
    EXPECT_TRUE(parsed.errors.empty());
    // Words with two dashes go to the host. The rest keep their order, spelling and case, unknown
    // words included, and are joined by one space.
    EXPECT_EQ(parsed.tail, "-noconfig -unknown /VSYNC1");
    EXPECT_EQ(parsed.host.scale, 3);
    ASSERT_EQ(parsed.host.screenshots.size(), 1u);
    EXPECT_EQ(parsed.host.screenshots[0].retrace, 12);
    // A value that is no number, a missing value and a value on a word that takes none: one error
    // each.
    const char* bad[] = {"hollomer", "--scale=x", "--frame-log", "--headless=1"};
    EXPECT_EQ(parse_command_line(4, bad).errors.size(), 3u);
}

TEST(HostOptions, RendererChoice) {
    const std::pair<const char*, WindowRenderer> cases[] = {
        {"--renderer=auto", WindowRenderer::automatic},
        {"--renderer=gpu", WindowRenderer::gpu},
        {"--renderer=software", WindowRenderer::software},
    };
    for (auto [word, renderer] : cases) {
        const char* argv[] = {"hollomer", word};
        auto parsed = parse_command_line(2, argv);
        EXPECT_TRUE(parsed.errors.empty()) << word;
        EXPECT_EQ(parsed.host.renderer, renderer) << word;
    }
    // Without the word the choice is automatic. The temporary array lives until the end of the
    // full expression, long enough for the parser to read it.
    EXPECT_EQ(parse_command_line(1, std::array{"hollomer"}.data()).host.renderer, WindowRenderer::automatic);
    const char* bad[] = {"hollomer", "--renderer=opengl"};
    EXPECT_EQ(parse_command_line(2, bad).errors.size(), 1u);
}

}  // namespace
}  // namespace hollomer
