// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/front_end.h"
#include "host/stop_signals.h"
#include "host/window/offscreen_window.h"
#include "host/window/window_keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::EnvGuard;
using testing::OffscreenWindow;

// Drives the window front end with pushed SDL events, raised signals and whole scripted runs.
// Polling turns what waits in the queue into keys for the machine, into calls to the capture
// callbacks, or into a ProgramEnd that carries the exit status. Signals are remembered outside any
// one front end, so they have to be cleared between cases. The two tests that need the demo's
// archive are skipped when it is not built, and the last test checks that a failed opening gives a
// usable reason.
TEST_F(OffscreenWindow, FrontEndTakesKeysAndEndsOnCloseAndCtrlC) {
    HostOptions options;
    options.front_end = FrontEndKind::window;
    options.scale = 1;
    Machine& m = pc();

    // Opens a front end for each case, lets the action queue an event or raise a signal, and
    // expects the next poll to throw. An ASSERT in here leaves only the lambda, so the later cases
    // still run.
    auto expect_end = [&](const char* what, auto&& action, int status) {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        EXPECT_EQ(fe->name, "window");
        // Presented before the action, because a signal that is already pending would make present
        // throw instead of poll_input.
        fe->present(m);
        action();
        try {
            fe->poll_input(m);
            ADD_FAILURE() << what << ": the program went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, status) << what;
        }
        fe->close(m, status);
    };

    {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        // SDL copies the event into its queue, so the same variable can be changed and pushed
        // again.
        SDL_PushEvent(&e);
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
        // The BIOS buffer takes 15 keys; the rest are lost.
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        // 22 keys meet 15 places: down, enter and 13 spaces stay, and the last 7 spaces are
        // dropped.
        for (int i = 0; i < 20; ++i) SDL_PushEvent(&e);
        fe->poll_input(m);
        ASSERT_EQ(m.keys.size(), bios_key_buffer_size);
        EXPECT_EQ(m.keys[0].character, 0);
        EXPECT_EQ(m.keys[0].scan_code, 80);
        EXPECT_EQ(m.keys[1].character, 13);
        EXPECT_EQ(m.keys[2].character, 32);
        fe->close(m, 0);
        // The machine is used again below, and the end of the test expects its key buffer to be
        // empty.
        m.keys.clear();
    }
    expect_end("window closed", [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }, 0);
    // Ctrl+C arrives as an ordinary key event here, yet must end with the same status as SIGINT.
    expect_end("Ctrl+C in the window", [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_C;
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
    }, 130);
    // The statuses are 128 plus the signal number: 2 gives 130, 15 gives 143 and 1 gives 129.
    expect_end("SIGINT", [] { std::raise(SIGINT); }, 130);
    // A signal left pending would end the next case at its first picture, before its own action
    // ran.
    clear_stop_signal();
    expect_end("SIGTERM", [] { std::raise(SIGTERM); }, 143);
    clear_stop_signal();
    expect_end("SIGHUP", [] { std::raise(SIGHUP); }, 129);
    clear_stop_signal();
    // A signal that came before the window opened (while the outputs were made) is not lost:
    // the first picture ends the run.
    catch_stop_signals();
    // The handlers are already in place, so the signal is noted instead of ending the test
    // process.
    std::raise(SIGTERM);
    {
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        ASSERT_TRUE(fe) << why_not;
        try {
            fe->present(m);
            ADD_FAILURE() << "a SIGTERM before the window was forgotten";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 143);
        }
        fe->close(m, 143);
    }
    restore_stop_signals();
    clear_stop_signal();
    // Neither closing nor Ctrl+C may leave a key behind for the demo.
    EXPECT_TRUE(m.keys.empty());
}

TEST_F(OffscreenWindow, ViewerKeysInAWholeRun) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    // From the last scene's start: a pause (the next key resumes it after a second), Esc to the
    // end screen, Esc again to finish it at once.
    const int status = testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig",
                                              "-vsync3", "-nosound", "--start=flag_memorial",
                                              "--keys=pause@11620,p,esc@11650,esc@11700",
                                              "--frame-log=" + dir.file("frames.log")});
    EXPECT_EQ(status, 0);
    std::istringstream log(testing::read_text_file(dir.file("frames.log")));
    std::vector<std::string> scenes;
    std::string line, last;
    // The copy in the loop step keeps the final line, since the getline that fails at the end
    // empties its string. The search from position 6 starts after "scene ", so the cut falls
    // behind the scene's name.
    for (; std::getline(log, line); last = line)
        if (line.starts_with("scene ")) scenes.push_back(line.substr(0, line.find(' ', 6)));
    EXPECT_EQ(scenes, (std::vector<std::string>{"scene flag_memorial", "scene end_screen"}));
    EXPECT_NE(last.find(" text "), std::string::npos) << last;

    // A key due as a scene starts is taken after its line is in the log.
    ASSERT_EQ(testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3",
                                     "-nosound", "--start=flag_memorial", "--keys=esc@0,esc@11700",
                                     "--frame-log=" + dir.file("frames.log")}),
              0);
    std::istringstream again(testing::read_text_file(dir.file("frames.log")));
    scenes.clear();
    while (std::getline(again, line))
        if (line.starts_with("scene ")) scenes.push_back(line.substr(0, line.find(' ', 6)));
    EXPECT_EQ(scenes, (std::vector<std::string>{"scene flag_memorial", "scene end_screen"}));
}

TEST_F(OffscreenWindow, CaptureKeysGoToTheSessionNotToTheDemo) {
    HostOptions options;
    options.front_end = FrontEndKind::window;
    options.scale = 1;
    Machine& m = pc();
    std::string why_not;
    auto fe = open_window_front_end(options, why_not);
    ASSERT_TRUE(fe) << why_not;
    std::vector<std::pair<int, int>> screenshots;
    int record_keys = 0;
    fe->on_screenshot_key = [&](const Machine&, int width, int height) { screenshots.emplace_back(width, height); };
    fe->on_record_key = [&](const Machine&) { ++record_keys; };
    fe->present(m);
    // Ctrl alone asks for a screenshot, Ctrl with Alt or Shift for a recording, and the bare key
    // goes to the demo. The braces around the single modifiers make them int like the combined
    // ones, as the list needs one type.
    for (int mod : {int{KMOD_LCTRL}, KMOD_LCTRL | KMOD_LALT, KMOD_RCTRL | KMOD_LSHIFT, int{KMOD_NONE}}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F5;
        e.key.keysym.mod = static_cast<uint16_t>(mod);
        SDL_PushEvent(&e);
    }
    fe->poll_input(m);
    ASSERT_EQ(screenshots.size(), 1u);
    EXPECT_EQ(screenshots[0], std::make_pair(320, 240));   // the picture as the window shows it
    EXPECT_EQ(record_keys, 2);
    ASSERT_EQ(m.keys.size(), 1u);   // plain F5 is the demo's
    EXPECT_EQ(m.keys[0].scan_code, 0x3F);
    m.keys.clear();
    fe->close(m, 0);
}

TEST_F(OffscreenWindow, StartingAtASceneIsHeardFromThere) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    // SDL's disk driver plays into a file, in real time.
    env_.set("SDL_AUDIODRIVER", "disk");
    const std::string raw = dir.file("audio.raw");
    env_.set("SDL_DISKAUDIOFILE", raw.c_str());
    ::testing::internal::CaptureStderr();
    // What the run writes to stderr is captured and dropped; only the status and the sound file
    // are checked.
    const int status = testing::run_hollomer({"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig",
                                              "-vsync3", "--start=plasma_greetings", "--keys=esc@10400,esc@10450"});
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The second and a half of the scene that was played is heard: the FM chip had every
    // instrument the run had set before the seek.
    std::ifstream in(raw, std::ios::binary);
    // The stream buffer iterator reads raw bytes; a formatted read would skip those that look like
    // white space.
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    int loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Samples are 16 bits, low byte first. Going through uint8_t keeps a byte of 0x80 or more
        // from spreading its sign over the other half: 0x60, 0xF0 becomes 0xF060, which is -4000.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(int{sample}));
    }
    EXPECT_GT(loudest, 4000);
}

TEST(WindowFrontEnd, NoDisplayMeansNoWindow) {
    struct Case {
        const char* what;
        const char* display;
        const char* expect_in_reason;
    };
    const Case cases[] = {
        {"no desktop named", nullptr, "DISPLAY"},
        {"SDL falls back to its offscreen driver", ":31999", "offscreen"},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("SDL_VIDEODRIVER", nullptr);
        env.set("DISPLAY", c.display);
        // Set together with DISPLAY, so that a Wayland session on the machine running the tests
        // cannot supply a window after all.
        env.set("WAYLAND_DISPLAY", c.display ? "hollomer-test-no-such-display" : nullptr);
        HostOptions options;
        options.front_end = FrontEndKind::window;
        std::string why_not;
        auto fe = open_window_front_end(options, why_not);
        EXPECT_FALSE(fe) << c.what;
        // Reached with a front end only when the check above has failed; it is closed so the next
        // case starts without an open window.
        if (fe) fe->close(pc(), 0);
        EXPECT_NE(why_not.find(c.expect_in_reason), std::string::npos) << c.what << ": " << why_not;
        EXPECT_EQ(why_not.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace hollomer
