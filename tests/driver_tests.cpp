/*
 * Checks the program from the outside: most tests here start it headless on a temporary folder and
 * judge it by exit status, captured stderr and the files it leaves. The last one calls
 * parse_command_line directly, without a run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "host/host_options.h"
#include "host/session.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

TEST(Driver, MissingOrEmptyArchiveLeavesNoFileBehind) {
    for (bool empty_file_first : {false, true}) {
        testing::TempDir dir;
        // The first pass has no archive at all, the second a zero-byte one; both must give the
        // same message, and the empty file must be gone afterwards.
        if (empty_file_first) dir.write("HOLLOMER.BIN", {});
        ::testing::internal::CaptureStderr();
        int status = testing::run_hollomer({"--headless", "--dir=" + dir.path()});
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0);
        EXPECT_NE(err.find("Cannot find HOLLOMER.BIN"), std::string::npos) << err;
        EXPECT_FALSE(testing::path_exists(dir.file("HOLLOMER.BIN"))) << "empty file first: " << empty_file_first;
    }
}

TEST(Driver, AnArchiveMissingWhereNoneCanBeCreatedIsNotFound) {
    testing::TempDir dir;
    ::testing::internal::CaptureStderr();
    int status = testing::run_hollomer({"--headless", "--dir=" + dir.file("no-such-directory")});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("Cannot find HOLLOMER.BIN"), std::string::npos) << err;
}

TEST(Driver, HeadlessRunsGiveTheSameFrameLogTwice) {
    testing::TempDir dir;
    dir.write("HOLLOMER.BIN", testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()}}));
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        // A log name per run, so the second comparison cannot be met by a file left from the
        // first.
        std::string log = dir.file("frames" + std::to_string(i) + ".log");
        EXPECT_EQ(testing::run_hollomer({"--headless", "--dir=" + dir.path(), "--frame-log=" + log, "-noconfig"}), 0);
        logs[i] = testing::read_text_file(log);
    }
    // Two empty logs would also be equal, so content is checked before the comparison.
    EXPECT_FALSE(logs[0].empty());
    EXPECT_NE(logs[0].find("scene intro_credits "), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST(HostOptions, HostWordsAreTakenOutOfTheTail) {
    const char* argv[] = {"hollomer", "-noconfig", "--headless", "--scale=3", "--unknown", "/VSYNC1",
                          "--screenshot=12:a.png"};
    auto parsed = parse_command_line(7, argv);
    EXPECT_TRUE(parsed.errors.empty());
    // An unrecognised word is no error: --unknown stays in the tail, in its original order.
    EXPECT_EQ(parsed.tail, "-noconfig --unknown /VSYNC1");
    EXPECT_EQ(parsed.host.scale, 3);
    ASSERT_EQ(parsed.host.screenshots.size(), 1u);
    EXPECT_EQ(parsed.host.screenshots[0].retrace, 12);
    const char* bad[] = {"hollomer", "--scale=x", "--frame-log", "--headless=1"};
    // One error per bad word, so parsing goes on after the first: a scale that is no number, a
    // missing value, and a value on a plain switch.
    EXPECT_EQ(parse_command_line(4, bad).errors.size(), 3u);
}

}  // namespace
}  // namespace hollomer
