// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The end text left on a real terminal (a tmux pane) after the program has ended.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/end_text.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

// The built archive when there is one, else a small one with a recognisable end text.
std::string demo_directory(const testing::TempDir& dir) {
    const std::string built = HOLLOMER_BUILD_DIR;
    if (testing::path_exists(built + "/HOLLOMER.BIN")) return built;
    std::vector<uint8_t> end_text(4000);
    for (int row = 0; row < 25; ++row) {
        const std::string text = "Row " + std::to_string(row) + " \xC9\xCD\xBB \x03 end";
        for (int column = 0; column < 80; ++column) {
            // Two bytes a cell, the character and then its attribute: row 2, column 3 is at (160 +
            // 3) * 2 = 326.
            const size_t at = static_cast<size_t>(row * 80 + column) * 2;
            end_text[at] = column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
            // Blue background with foregrounds 0 to 6, so bit 7, the blink, stays clear.
            end_text[at + 1] = static_cast<uint8_t>(0x10 + row % 7);
        }
    }
    // The scenes' streamed entries must be there, empty or not: streaming a missing name closes
    // the archive, and the end text could no longer be read.
    dir.write("HOLLOMER.BIN", testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()},
                                                      {"BINARY.GFX", testing::streamed({})},
                                                      {"TITLE.GFX", testing::streamed({})},
                                                      {"BALL.GFX", testing::streamed({})},
                                                      {"FLOOR.GFX", testing::streamed({})},
                                                      {"END.SCR", end_text}}));
    return dir.path();
}

// Both strings stay empty when tmux could not start the session, and the tests then fail at their
// first missing line.
struct PaneRun {
    std::string screen;
    std::string cursor;
};

// Runs the program with these arguments in a tmux pane of the given size and returns what the
// pane shows when it has ended.
PaneRun run_in_pane(const testing::TempDir& dir, const std::string& arguments, int columns, int rows) {
    // The process id and the width give each run a server of its own, so the kill-server below
    // ends no other session. The empty configuration keeps the user's tmux settings out.
    const std::string tmux = "tmux -L hollomer-end-" + std::to_string(::getpid()) + "-" + std::to_string(columns) +
                             " -f /dev/null";
    // The exit status goes to a file, not to the pane, so nothing is printed after the end text
    // and the cursor stays where the program left it. The file also tells the loop below that the
    // program has ended, and the sleep keeps the pane open long enough to be read.
    std::ofstream(dir.file("run.sh")) << "export TERM=tmux-256color\n"
                                      << HOLLOMER_BUILD_DIR << "/hollomer " << arguments << "\necho $? > "
                                      << dir.file("status") << "\nsleep 60\n";
    PaneRun run;
    if (std::system((tmux + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                     " -s end 'sh " + dir.file("run.sh") + "' >/dev/null 2>&1")
                        .c_str()) != 0)
        return run;
    // When the time runs out the pane is read all the same, so a failing test can show what was on
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!testing::path_exists(dir.file("status")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The shell creates the status file before it writes the number, and tmux may still be taking
    // in the last output.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.screen = testing::command_output(tmux + " capture-pane -p -t end");
    run.cursor = testing::command_output(tmux + " display-message -p -t end '#{cursor_x},#{cursor_y}'");
    std::system((tmux + " kill-server >/dev/null 2>&1").c_str());
    return run;
}

TEST(EndTextOnTerminal, StaysAfterTheProgramWithTheCursorAtRow23) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    testing::TempDir dir;
    const std::string demo_dir = demo_directory(dir);
    const std::vector<std::string> expected = testing::end_text_rows(demo_dir);
    // 100x40 is larger than the 80x25 end text, so nothing wraps or scrolls and the text starts on
    // the pane's first line.
    const PaneRun run = run_in_pane(dir, "--headless -noconfig --dir=" + demo_dir, 100, 40);
    const std::string& screen = run.screen;
    const std::string& cursor = run.cursor;

    std::ifstream status_file(dir.file("status"));
    // Stays -1, and so fails the check, when the status file never appeared.
    int status = -1;
    status_file >> status;
    EXPECT_EQ(status, 0);
    std::istringstream lines(screen);
    std::string line;
    for (int row = 0; row < 25; ++row) {
        ASSERT_TRUE(std::getline(lines, line)) << screen;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, expected[row]) << "row " << row;
    }
    // tmux counts from 0 and gives the column first: 22 is the 23rd row. The line feed is the one
    // display-message prints.
    EXPECT_EQ(cursor, "0,22\n");
}

// The first `count` characters of a UTF-8 line.
std::string first_characters(const std::string& line, size_t count) {
    size_t at = 0;
    for (size_t n = 0; n < count && at < line.size(); ++n) {
        ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    }
    return line.substr(0, at);
}

TEST(EndTextOnTerminal, NarrowTerminalGetsEachRowCutNotWrapped) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    testing::TempDir dir;
    const std::string demo_dir = demo_directory(dir);
    const std::vector<std::string> expected = testing::end_text_rows(demo_dir);
    // At 50 columns a wrapped row would put its remainder on the next pane line and shift the rows
    // after it, which the comparison row by row would catch.
    const std::string screen = run_in_pane(dir, "--headless -noconfig --start=end_screen --dir=" + demo_dir, 50, 40).screen;

    std::istringstream lines(screen);
    std::string line;
    for (int row = 0; row < 25; ++row) {
        ASSERT_TRUE(std::getline(lines, line)) << screen;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The cut can end in spaces that stood inside the full row, so it is trimmed again, as the
        // pane's line is.
        std::string want = first_characters(expected[row], 50);
        while (!want.empty() && want.back() == ' ') want.pop_back();
        EXPECT_EQ(line, want) << "row " << row;
    }
}

}  // namespace
}  // namespace hollomer
