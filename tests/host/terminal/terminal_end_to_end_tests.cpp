// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end in a real terminal: tmux at 160x60, driven by its send-keys and read
// back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/end_text.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::TempDir;

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own with one 160x60 pane running a shell script.
class TmuxPane {
public:
    TmuxPane(const TempDir& dir, const std::string& script)
        : tmux_("tmux -L hollomer-e2e-" + std::to_string(::getpid()) + "-" +
                std::to_string(++count_) + " -f /dev/null") {
        std::ofstream(dir.file("run.sh")) << script;
        started_ = std::system((tmux_ + " new-session -d -x 160 -y 60 -s e2e 'sh " + dir.file("run.sh") +
                                "' >/dev/null 2>&1")
                                   .c_str()) == 0;
    }
    ~TmuxPane() { std::system((tmux_ + " kill-server >/dev/null 2>&1").c_str()); }

    bool started() const { return started_; }
    std::string screen(bool with_colours = false) {
        return testing::command_output(tmux_ + " capture-pane -p " + (with_colours ? "-e " : "") + "-t e2e");
    }
    std::string format(const std::string& what) {
        std::string out = testing::command_output(tmux_ + " display-message -p -t e2e '" + what + "'");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    void resize(int columns, int rows) {
        std::system((tmux_ + " resize-window -t e2e -x " + std::to_string(columns) + " -y " +
                     std::to_string(rows) + " >/dev/null 2>&1")
                        .c_str());
    }
    void send(const std::string& keys) {
        std::system((tmux_ + " send-keys -t e2e " + keys + " >/dev/null 2>&1").c_str());
    }
    bool wait_for(const std::string& text, int timeout_ms = 5000) {
        return wait_until([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout_ms);
    }
    // Polls the screen until it satisfies the condition or the time is up.
    bool wait_until(const std::function<bool(const std::string&)>& condition, int timeout_ms) {
        return poll_until([&] { return condition(screen()); }, timeout_ms);
    }
    static bool poll_until(const std::function<bool()>& condition, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    static inline int count_ = 0;
    std::string tmux_;
    bool started_ = false;
};

// A screen line cut into its characters, one a cell.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        cells.push_back(line.substr(i, length));
        i += length;
    }
    return cells;
}

std::vector<std::string> lines_of(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The column of the first half block on the given screen row, or -1.
int first_half_block_column(const std::string& screen, int row) {
    const std::vector<std::string> lines = lines_of(screen);
    if (row >= static_cast<int>(lines.size())) return -1;
    const std::vector<std::string> cells = cells_of(lines[static_cast<size_t>(row)]);
    for (size_t column = 0; column < cells.size(); ++column)
        if (cells[column] == "\u2580") return static_cast<int>(column);
    return -1;
}

// Whether a half block stands outside the 80x25 cells that text mode takes in the middle of
// the 160x60 pane. Text screens may hold half blocks of their own; only a mode 13h picture,
// which fills the pane's width, puts one out there.
bool picture_beside_text_area(const std::string& screen) {
    constexpr int left = (160 - 80) / 2, top = (60 - 25) / 2;
    const std::vector<std::string> lines = lines_of(screen);
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::vector<std::string> cells = cells_of(lines[row]);
        for (size_t column = 0; column < cells.size(); ++column) {
            const bool in_text_area = static_cast<int>(row) >= top && static_cast<int>(row) < top + 25 &&
                                      static_cast<int>(column) >= left && static_cast<int>(column) < left + 80;
            if (!in_text_area && cells[column] == "\u2580") return true;
        }
    }
    return false;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script: run the program, then say how it ended and how the terminal was left.
std::string script(const TempDir& dir, const std::string& colorterm, const std::string& program) {
    return "cd " + dir.path() + "\nunset DISPLAY WAYLAND_DISPLAY\nexport TERM=tmux-256color COLORTERM=" +
           colorterm + "\nstty -a > " + dir.file("stty_before") + "\n" + program +
           "\necho \"status=$?\"\nstty -a > " + dir.file("stty") + "\nsleep 60\n";
}

void expect_terminal_restored(TmuxPane& pane, const TempDir& dir) {
    EXPECT_EQ(pane.format("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "cursor still hidden";
    EXPECT_EQ(pane.format("#{wrap_flag}"), "1") << "line wrap still off";
    std::istringstream stty(read_file(dir.file("stty")));
    std::set<std::string> flags{std::istream_iterator<std::string>(stty), {}};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"})
        EXPECT_TRUE(flags.count(mode)) << mode << " is off";
    // All the modes as they were; the first line, the size, may have changed with the pane.
    const auto modes = [](const std::string& stty) { return stty.substr(std::min(stty.find('\n'), stty.size())); };
    EXPECT_EQ(modes(read_file(dir.file("stty"))), modes(read_file(dir.file("stty_before"))))
        << "terminal modes changed";
}

// Text page, Enter, picture; the caller ends it.
void play_probe_to_its_picture(TmuxPane& pane) {
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for("TERMINAL PROBE")) << pane.screen();
    EXPECT_NE(pane.screen().find("Press Enter"), std::string::npos);
    EXPECT_EQ(pane.format("#{alternate_on}"), "1");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0");
    pane.send("Enter");
    ASSERT_TRUE(pane.wait_for("\u2580")) << pane.screen();
    EXPECT_EQ(pane.screen().find("TERMINAL PROBE"), std::string::npos);
}

TEST(TerminalEndToEnd, EnterThenEscInTrueColour) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    TmuxPane pane(dir, script(dir, "truecolor", HOLLOMER_TERMINAL_PROBE));
    play_probe_to_its_picture(pane);
    EXPECT_NE(pane.screen(true).find("38;2;"), std::string::npos) << "no 24-bit colours";
    pane.send("Escape");
    ASSERT_TRUE(pane.wait_for("status=0")) << pane.screen();
    EXPECT_NE(pane.screen().find("probe ended 0"), std::string::npos);
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, CtrlCInTheMiddleRestoresTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    TmuxPane pane(dir, script(dir, "", HOLLOMER_TERMINAL_PROBE));
    play_probe_to_its_picture(pane);
    EXPECT_NE(pane.screen(true).find("38;5;"), std::string::npos) << "no 256-colour palette";
    // The white diagonal starts at the picture's top left corner: at 160x60 the picture fills
    // the width; at 80x24 it is 64 cells wide, 8 cells in from the left.
    EXPECT_LE(first_half_block_column(pane.screen(), 0), 1);
    pane.resize(80, 24);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (first_half_block_column(pane.screen(), 0) != 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(first_half_block_column(pane.screen(), 0), 8) << pane.screen();
    pane.send("C-c");
    ASSERT_TRUE(pane.wait_for("status=130")) << pane.screen();
    EXPECT_NE(pane.screen().find("probe ended 130"), std::string::npos);
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, SigtermRestoresTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    // In the background its standard input is /dev/null: the keys come from /dev/tty.
    TmuxPane pane(dir, script(dir, "", std::string(HOLLOMER_TERMINAL_PROBE) + " & echo $! > " +
                                           dir.file("pid") + "; wait $!"));
    play_probe_to_its_picture(pane);
    const pid_t pid = std::atoi(read_file(dir.file("pid")).c_str());
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(pane.wait_for("status=143")) << pane.screen();
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, CrashRestoresTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    TmuxPane pane(dir, script(dir, "", "ulimit -c 0; " + std::string(HOLLOMER_TERMINAL_PROBE) + " abort"));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for("TERMINAL PROBE")) << pane.screen();
    pane.send("Enter");
    ASSERT_TRUE(pane.wait_for("status=134")) << pane.screen();
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, ProgramWithoutDisplayPlaysInTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;   // no HOLLOMER.BIN here
    TmuxPane pane(dir, script(dir, "", std::string(HOLLOMER_BUILD_DIR) + "/hollomer --dir=" + dir.path()));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for("status=1")) << pane.screen();
    const std::string screen = pane.screen();
    EXPECT_NE(screen.find("Cannot find HOLLOMER.BIN"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("running headless"), std::string::npos) << screen;
    expect_terminal_restored(pane, dir);
}

// The demo as built, with its archive.
const std::string built_archive = std::string(HOLLOMER_BUILD_DIR) + "/HOLLOMER.BIN";

std::string built_demo(const std::string& arguments) {
    return std::string(HOLLOMER_BUILD_DIR) + "/hollomer --dir=" + HOLLOMER_BUILD_DIR + " " + arguments;
}

constexpr const char* configuration_texts[] = {"Music Device", "Wait for Vertical Retrace",
                                               "Enable OldSk00L Graphics", "Enter the Meridian",
                                               "Adlib", "Always"};

size_t configuration_texts_shown(const std::string& screen) {
    const auto shown = [&](const char* text) { return screen.find(text) != std::string::npos; };
    return static_cast<size_t>(std::count_if(std::begin(configuration_texts), std::end(configuration_texts), shown));
}

TEST(TerminalEndToEnd, BuiltDemoStartsFromItsConfigurationScreenAndStopsOnCtrlC) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::path_exists(built_archive)) GTEST_SKIP() << "no " << built_archive;
    TempDir dir;
    TmuxPane pane(dir, script(dir, "", built_demo("")));
    ASSERT_TRUE(pane.started());
    // The screen scrolls in over 400 frames, about 5.7 s; the start button comes last.
    ASSERT_TRUE(pane.wait_until(
        [](const std::string& s) { return configuration_texts_shown(s) == std::size(configuration_texts); }, 15000))
        << pane.screen();
    EXPECT_EQ(pane.format("#{alternate_on}"), "1");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0");
    // The menu texts go at once; the plain picture scrolls out over another 400 frames before
    // the first scene draws.
    pane.send("Enter");
    ASSERT_TRUE(pane.wait_until(
        [](const std::string& s) { return configuration_texts_shown(s) == 0u && picture_beside_text_area(s); },
        15000))
        << pane.screen();
    pane.send("C-c");
    ASSERT_TRUE(pane.wait_for("status=130")) << pane.screen();
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, BuiltDemoLeavesItsEndTextAboveThePrompt) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::path_exists(built_archive)) GTEST_SKIP() << "no " << built_archive;
    const std::vector<std::string> end_text = testing::end_text_rows(HOLLOMER_BUILD_DIR);
    TempDir dir;
    // Without waits for the retrace the scenes run as fast as they can: about 11 s in all, 6.6 s
    // of it the end screen's own 460 frames. A line first: the end text goes where the shell's
    // cursor was. Standard error to a file: a machine without an audio device says so there.
    TmuxPane pane(dir, script(dir, "", "echo before the demo\n" +
                                           built_demo("-noconfig -vsync0 2>" + dir.file("stderr"))));
    ASSERT_TRUE(pane.started());
    // Nothing waits for a retrace before the end screen, yet the scenes' frames are shown as
    // they are drawn; then the end screen rises on the alternate screen and stays on the main one.
    EXPECT_TRUE(TmuxPane::poll_until([&] { return picture_beside_text_area(pane.screen()); }, 15000))
        << "no scene was shown before the end screen";
    EXPECT_TRUE(TmuxPane::poll_until(
        [&] {
            return pane.format("#{alternate_on}") == "1" &&
                   pane.screen().find("thank you for watching") != std::string::npos;
        },
        30000))
        << "the end screen was not shown in the terminal";
    ASSERT_TRUE(pane.wait_for("status=", 15000)) << pane.screen();
    const std::string screen = pane.screen();
    const std::string errors = read_file(dir.file("stderr"));
    EXPECT_EQ(errors.find("headless"), std::string::npos) << errors;
    std::vector<std::string> rows = lines_of(screen);
    ASSERT_GE(rows.size(), 26u) << screen;
    for (auto& row : rows)
        while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(rows[0], "before the demo") << screen;
    for (int row = 0; row < 25; ++row) {
        // The end screen leaves the cursor at the start of its 23rd row: the shell goes on there.
        if (row == 22) EXPECT_EQ(rows[23].substr(0, 8), "status=0") << screen << errors;
        else EXPECT_EQ(rows[static_cast<size_t>(1 + row)], end_text[static_cast<size_t>(row)]) << "row " << row;
    }
    expect_terminal_restored(pane, dir);
}

// A line about the sound, kept while the demo plays in the terminal, comes below the end text
// when the program ends, where the shell goes on: a terminal as tall as the end screen would
// otherwise push it out of sight.
TEST(TerminalEndToEnd, BuiltDemoSaysItsSoundNoticeBelowTheEndText) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::path_exists(built_archive)) GTEST_SKIP() << "no " << built_archive;
    const std::vector<std::string> end_text = testing::end_text_rows(HOLLOMER_BUILD_DIR);
    TempDir dir;
    // The music at a port where the emulated MPU-401 is not: one line, the same on every machine.
    TmuxPane pane(dir, script(dir, "", "export SDL_AUDIODRIVER=dummy\n" +
                                           built_demo("-noconfig -vsync0 -mpu401:240 --midi=none --keys=esc@20")));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for("status=", 30000)) << pane.screen();
    std::vector<std::string> rows = lines_of(pane.screen());
    ASSERT_GE(rows.size(), 25u);
    for (auto& row : rows)
        while (!row.empty() && row.back() == ' ') row.pop_back();
    for (size_t row = 0; row < 22; ++row) EXPECT_EQ(rows[row], end_text[row]) << "row " << row;
    EXPECT_EQ(rows[22].rfind("hollomer: nothing answers at 240", 0), 0u) << pane.screen();
    EXPECT_NE(pane.screen().find("status=0"), std::string::npos) << pane.screen();
}

// The rows of the screen but its last, the status row: the picture.
std::string picture_rows(const std::string& screen) { return screen.substr(0, screen.rfind('\n', screen.size() - 2)); }

std::string status_row(const std::string& screen) {
    const std::vector<std::string> lines = lines_of(screen);
    return lines.empty() ? "" : lines.back();
}

// The viewer's keys and what the bottom row says of them; Alt with a key does not end the
// show, a lone Esc does; the screenshot key saves the display without the row.
TEST(TerminalEndToEnd, BuiltDemoSaysWhatTheViewersKeysDo) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::path_exists(built_archive)) GTEST_SKIP() << "no " << built_archive;
    TempDir dir;
    TmuxPane pane(dir, script(dir, "", "export XDG_STATE_HOME=" + dir.file("state") + "\n" +
                                           built_demo("-noconfig -vsync3 -nosound --start=plasma_greetings")));
    ASSERT_TRUE(pane.started());
    // The seek lands in mode 13h (half blocks) and says where: the scene, its time of the whole.
    ASSERT_TRUE(pane.wait_for("\u2580", 15000)) << pane.screen();
    ASSERT_TRUE(pane.wait_for(" plasma_greetings  2:2")) << pane.screen();
    EXPECT_NE(status_row(pane.screen()).find(" / 3:10 "), std::string::npos) << pane.screen();
    // Alt with a key (the terminal sends ESC and the key) is not Esc: the show goes on.
    for (const char* keys : {"M-x", "M-Enter", "M-q"}) pane.send(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(picture_beside_text_area(pane.screen())) << pane.screen();

    // P pauses: the word in the bottom row, the picture standing still; a volume is said
    // beside it.
    pane.send("p");
    ASSERT_TRUE(pane.wait_until([](const std::string& s) { return status_row(s).starts_with(" paused "); }, 5000))
        << pane.screen();
    const std::string paused = pane.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(picture_rows(pane.screen()), picture_rows(paused));
    pane.send("-");
    ASSERT_TRUE(pane.wait_for(" paused  volume 90 ")) << pane.screen();
    // The keys, framed over the picture; Esc takes them away and the show stays paused.
    pane.send("h");
    ASSERT_TRUE(pane.wait_for("back to the show")) << pane.screen();
    EXPECT_NE(pane.screen().find("Page Down, N"), std::string::npos);
    pane.send("Escape");
    ASSERT_TRUE(pane.wait_until([](const std::string& s) { return s.find("back to the show") == std::string::npos; }, 5000));
    EXPECT_TRUE(status_row(pane.screen()).starts_with(" paused ")) << pane.screen();
    // Ctrl+F5: a screenshot, said on the row.
    pane.send("C-F5");
    ASSERT_TRUE(pane.wait_for("screenshot hollomer-0001.png")) << pane.screen();
    EXPECT_TRUE(testing::path_exists(dir.file("hollomer-0001.png")));
    pane.send("p");
    EXPECT_TRUE(pane.wait_until([](const std::string& s) { return !status_row(s).starts_with(" paused "); }, 5000));

    // Q: the end screen, as at the show's end; Esc during it finishes at once. The lines kept
    // while the terminal showed the demo come below the end text.
    pane.send("q");
    ASSERT_TRUE(pane.wait_for("thank you for watching", 15000)) << pane.screen();
    pane.send("Escape");
    ASSERT_TRUE(pane.wait_for("status=0", 15000)) << pane.screen();
    EXPECT_NE(pane.screen().find("thank you for watching"), std::string::npos);
    EXPECT_NE(pane.screen().find("hollomer: screenshot hollomer-0001.png (1280x960)"), std::string::npos) << pane.screen();
    expect_terminal_restored(pane, dir);
    // The volume the viewer left is kept for the next run.
    EXPECT_NE(testing::read_text_file(dir.file("state/hollomer/state")).find("volume=90"), std::string::npos);
}

// The show's time in the bottom row after T ("plasma_greetings  2:31 / 3:10"), in seconds; -1
// when not shown.
int shown_seconds(const std::string& screen) {
    std::smatch m;
    const std::string row = status_row(screen);
    if (!std::regex_search(row, m, std::regex(R"((\d+):(\d\d) / \d+:\d\d)"))) return -1;
    return std::stoi(m[1]) * 60 + std::stoi(m[2]);
}

// Ctrl+Z gives the terminal back to the shell as it was found; fg takes it again, draws the
// show whole and goes on from where it stopped, not as far ahead as it was away.
TEST(TerminalEndToEnd, BuiltDemoSuspendedWithCtrlZGoesOnWhereItStopped) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::path_exists(built_archive)) GTEST_SKIP() << "no " << built_archive;
    TempDir dir;
    const int away_seconds = 8;
    // Job control, as in an interactive shell: the demo in a process group of its own.
    TmuxPane pane(dir, "set -m\n" + script(dir, "", built_demo("-noconfig -vsync3 -nosound --start=plasma_greetings") +
                                                   "\necho \"suspended=$?\"\nstty -a > " + dir.file("stty_away") +
                                                   "\nsleep " + std::to_string(away_seconds) + "\nfg"));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for(" plasma_greetings  2:2", 15000)) << pane.screen();
    pane.send("t");
    ASSERT_TRUE(pane.wait_until([](const std::string& s) { return shown_seconds(s) > 0; }, 5000)) << pane.screen();
    const int before = shown_seconds(pane.screen());

    pane.send("C-z");
    ASSERT_TRUE(pane.wait_for("suspended=148")) << pane.screen();
    EXPECT_EQ(pane.format("#{alternate_on}"), "0") << "still on the alternate screen while suspended";
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "cursor hidden while suspended";
    ASSERT_TRUE(TmuxPane::poll_until([&] { return !read_file(dir.file("stty_away")).empty(); }, 5000));
    EXPECT_NE(read_file(dir.file("stty_away")).find(" icanon"), std::string::npos) << "raw while suspended";

    ASSERT_TRUE(TmuxPane::poll_until([&] { return pane.format("#{alternate_on}") == "1"; }, (away_seconds + 10) * 1000));
    ASSERT_TRUE(pane.wait_for("\u2580", 5000)) << pane.screen();
    pane.send("t");
    ASSERT_TRUE(pane.wait_until([](const std::string& s) { return shown_seconds(s) > 0; }, 5000)) << pane.screen();
    const int after = shown_seconds(pane.screen());
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, away_seconds / 2) << "the time jumped by the time away";

    pane.send("q");
    ASSERT_TRUE(pane.wait_for("thank you for watching", 15000)) << pane.screen();
    pane.send("Escape");
    ASSERT_TRUE(pane.wait_for("status=0", 15000)) << pane.screen();
    expect_terminal_restored(pane, dir);
}

}  // namespace
}  // namespace hollomer
