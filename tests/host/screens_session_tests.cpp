// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>


#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/run/dos_prompt.h"
#include "host/host_options.h"
#include "host/session.h"
#include "platform/machine.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

// Two ways past the config screen are tried, a key press and -noconfig, and each must log the end
// screen and then stop a fixed number of retraces later.
TEST(ScreensSession, HeadlessRunsReachTheEndScreenAndEndAfterIt) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    for (const char* way : {"--keys=enter", "-noconfig"}) {
        SCOPED_TRACE(way);
        const std::string log = dir.file("frames.log");
        ASSERT_EQ(testing::run_hollomer({"--headless", "--dir=" + demo_dir, "--frame-log=" + log, way}), 0);
        std::istringstream lines(testing::read_text_file(log));
        std::string line, last;
        int64_t end_screen_at = -1;
        while (std::getline(lines, line)) {
            // The prefix is 17 characters long with its trailing space, so substr(17) starts at
            // the number. If the scene were logged twice, the later number would count.
            if (line.starts_with("scene end_screen ")) end_screen_at = std::stoll(line.substr(17));
            last = line;
        }
        // This has to come before the parse of the last line: with an empty log, last would be
        // empty too and std::stoll would throw instead of failing with a message.
        ASSERT_GE(end_screen_at, 0) << "no end screen";
        // std::stoll reads the leading number of the last line and stops at the first character
        // that is not a digit. With the end screen logged at 1000, the last line must start with
        // 1460.
        EXPECT_EQ(std::stoll(last), end_screen_at + 460);
        EXPECT_NE(last.find(" text "), std::string::npos);
    }
}

// The menus wait for a key without waiting for retraces, and a headless run's time stands
// still meanwhile: a key named for a later retrace comes at the wait, as the key at once does.
TEST(ScreensSession, HeadlessConfigScreenTakesAKeyDueAtALaterRetrace) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    std::string logs[2];
    const char* keys[2] = {"--keys=enter", "--keys=enter@5000"};
    for (int i = 0; i < 2; ++i) {
        const std::string log = dir.file("frames" + std::to_string(i) + ".log");
        ASSERT_EQ(testing::run_hollomer({"--headless", "--dir=" + demo_dir, "--frame-log=" + log, keys[i]}), 0) << keys[i];
        logs[i] = testing::read_text_file(log);
    }
    // Two logs that both stopped early could also be equal, so this first shows that the run with
    // the later key got as far as the end screen.
    EXPECT_NE(logs[1].find("scene end_screen "), std::string::npos);
    EXPECT_EQ(logs[1], logs[0]);
}

TEST(ScreensSession, HeadlessConfigScreenWithoutKeysSaysWhy) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    ::testing::internal::CaptureStderr();
    // Neither --keys nor -noconfig is given, so nothing could ever answer the config screen. The
    // run must give up with status 2 rather than hang.
    const int status = testing::run_hollomer({"--headless", "--dir=" + demo_dir});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("give --keys or -noconfig"), std::string::npos) << err;
}

TEST(ScreensSession, UsageGoesToStandardOutputWithoutAWindow) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // --window would fail here (no window can be opened in the tests): the usage never asks.
    const int status = testing::run_hollomer({"--window", "--dir=" + demo_dir, "-sb:2?0"});
    // Both captures end before the first check, because GoogleTest prints its failures to standard
    // output and they would otherwise land in the captured text.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_TRUE(out.starts_with("hollomer.exe [sound] [vsync] [other]                             "
                                "hollow meridian\n"
                                "                                                            by Tessel/Corvid Lab\n"))
        << out;
    EXPECT_TRUE(out.ends_with("\n-oldskool   Try it and see...\n-noconfig   Skips UI config screen\n")) << out;
    // The two checks above fix only the head and the tail; the line count also catches a line lost
    // or added between them.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 21);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);    // not a terminal: plain text
}

TEST(ScreensSession, DosPromptWithTheCommand) {
    reset_machine();
    write_dos_prompt_screen(pc(), "-sb /OldSkool");
    // Reads one row back from text memory, where each cell is a character byte followed by an
    // attribute byte: row 3 starts at byte 3 * 80 * 2 = 480.
    auto row = [](int r) {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(pc().text[(r * 80 + c) * 2]);
        // On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
        // is empty. Zero bytes are not trimmed, so an empty row 4 below means it was really filled
        // with spaces.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(1), "C:\\>cd \\demos\\hollomer");
    EXPECT_EQ(row(3), "C:\\DEMOS\\HOLLOMER>hollomer.exe -sb /OldSkool");
    EXPECT_EQ(row(4), "");
    // 2000 cells are the whole 80 by 25 screen, blank ones included; 0x07 is light grey on black.
    for (int cell = 0; cell < 2000; ++cell) ASSERT_EQ(pc().text[cell * 2 + 1], 0x07);
    EXPECT_EQ(pc().console.cursor_row, 4);
    EXPECT_EQ(pc().console.cursor_column, 0);

    // A tail longer than the screen fills it and stops at its last cell.
    reset_machine();
    write_dos_prompt_screen(pc(), std::string(3000, 'w') + "\xC3\xA9");
    // Byte 3998 is the character of cell 1999, the last on the screen. The bytes after it must
    // still be zero from the reset.
    EXPECT_EQ(pc().text[3998], 'w');
    for (size_t i = 4000; i < pc().text.size(); ++i) ASSERT_EQ(pc().text[i], 0) << i;
    EXPECT_EQ(pc().console.cursor_row, 24);
}

}  // namespace
}  // namespace hollomer
