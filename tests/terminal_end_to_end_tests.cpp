// The terminal front end in a real terminal: tmux at 160x60, driven by its send-keys and read
// back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::TempDir;

// Runs programs in a private tmux server and checks what they draw, the status they end with and
// the state they leave the terminal in. A test builds a shell script with script(), hands it to
// TmuxPane, waits for text on the screen, sends keys or a signal, then waits for the "status="
// line. That line comes from the script, so it shows up once the program has ended. The script
// also saves the stty settings to a file in the test's TempDir, which expect_terminal_restored
// reads together with tmux's own flags.
bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own with one 160x60 pane running a shell script.
class TmuxPane {
public:
    // The process id and the counter keep the -L socket names apart between test processes and
    // between panes of one process, and -f /dev/null keeps the user's tmux configuration out. The
    // temporary ofstream closes at the end of its statement, so run.sh is complete before sh opens
    // it.
    TmuxPane(const TempDir& dir, const std::string& script)
        : tmux_("tmux -L hollomer-e2e-" + std::to_string(::getpid()) + "-" +
                std::to_string(++count_) + " -f /dev/null") {
        std::ofstream(dir.file("run.sh")) << script;
        started_ = std::system((tmux_ + " new-session -d -x 160 -y 60 -s e2e 'sh " + dir.file("run.sh") +
                                "' >/dev/null 2>&1")
                                   .c_str()) == 0;
    }
    // Killing the server also ends the script's last sleep. The tests declare the TempDir before
    // the pane, so the pane goes first and the folder outlives the shell that uses it.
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
    // Polls the plain screen every 50 ms, so the text must still be there when a capture is taken.
    // A timeout of zero returns false without looking once.
    bool wait_for(const std::string& text, int timeout_ms = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    static inline int count_ = 0;
    std::string tmux_;
    bool started_ = false;
};

// The column of the first half block on the given screen row, or -1.
int first_half_block_column(const std::string& screen, int row) {
    std::istringstream lines(screen);
    std::string line;
    for (int r = 0; r <= row; ++r)
        if (!std::getline(lines, line)) return -1;
    int column = 0;
    // Walks the line by UTF-8 characters, since a byte offset would not be a column: the lead byte
    // gives the length, 1 to 4, and each character counts as one cell. Eight spaces before the
    // block give 8. The screen must be captured without colours, or escape sequences would be
    // counted too.
    for (size_t i = 0; i < line.size(); ++column) {
        if (line.compare(i, 3, "\u2580") == 0) return column;
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return -1;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script: run the program, then say how it ended and how the terminal was left.
std::string script(const TempDir& dir, const std::string& colorterm, const std::string& program) {
    // The echo has to follow the program directly, because the next command would overwrite $?.
    // The final sleep keeps the session, and with it the screen, alive for the checks.
    return "cd " + dir.path() + "\nunset DISPLAY WAYLAND_DISPLAY\nexport TERM=tmux-256color COLORTERM=" +
           colorterm + "\n" + program + "\necho \"status=$?\"\nstty -a > " + dir.file("stty") +
           "\nsleep 60\n";
}

void expect_terminal_restored(TmuxPane& pane, const TempDir& dir) {
    EXPECT_EQ(pane.format("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "cursor still hidden";
    EXPECT_EQ(pane.format("#{wrap_flag}"), "1") << "line wrap still off";
    std::istringstream stty(read_file(dir.file("stty")));
    // stty -a writes a mode that is off with a leading minus, so whole words are compared: "-echo"
    // does not match "echo", which a substring search would find.
    std::set<std::string> flags{std::istream_iterator<std::string>(stty), {}};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"})
        EXPECT_TRUE(flags.count(mode)) << mode << " is off";
}

// Text page, Enter, picture; the caller ends it.
void play_probe_to_its_picture(TmuxPane& pane) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks.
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
    // Redrawing after the resize takes time. The old picture starts at column 0 or 1, so reaching
    // 8, which is (80 - 64) / 2, shows that the new size was drawn.
    while (first_half_block_column(pane.screen(), 0) != 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(first_half_block_column(pane.screen(), 0), 8) << pane.screen();
    pane.send("C-c");
    // 130 is 128 + 2, the shell's way to report SIGINT.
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
    // atoi gives 0 for a missing or empty file, and kill(0, ...) would signal the test's own
    // process group.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    // wait passes on the background program's status: 128 + 15 for SIGTERM.
    ASSERT_TRUE(pane.wait_for("status=143")) << pane.screen();
    expect_terminal_restored(pane, dir);
}

TEST(TerminalEndToEnd, CrashRestoresTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    // The core size limit of 0 keeps the deliberate abort from leaving a core file.
    TmuxPane pane(dir, script(dir, "", "ulimit -c 0; " + std::string(HOLLOMER_TERMINAL_PROBE) + " abort"));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for("TERMINAL PROBE")) << pane.screen();
    pane.send("Enter");
    // 128 + 6, SIGABRT: the program must still die of the signal after putting the terminal back.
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
    // The message has to be on the normal screen, where the user can read it after the program has
    // gone.
    EXPECT_NE(screen.find("Cannot find HOLLOMER.BIN"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("running headless"), std::string::npos) << screen;
    expect_terminal_restored(pane, dir);
}

}  // namespace
}  // namespace hollomer
