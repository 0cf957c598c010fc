// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X server going away under the window.
#include <gtest/gtest.h>

#include <string>

#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

// The server stops while the show plays and its soundtrack is written: the run ends as a
// hang-up does, the WAV completed (not left as its .part file), and the program does not wait
// for a server that is gone.
TEST(WindowDisplayLost, TheServerGoingAwayEndsTheRunWithItsOutputsComplete) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    if (testing::command_output("command -v Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    testing::TempDir dir;
    const std::string script =
        "cd " + dir.path() +
        "\nXvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>display >/dev/null 2>&1 & server=$!"
        "\ntrap \"kill $server 2>/dev/null\" EXIT"
        "\nfor i in $(seq 100); do [ -s display ] && break; sleep 0.1; done"
        "\n[ -s display ] || { echo no X server; exit; }"
        "\nDISPLAY=:$(cat display) SDL_AUDIODRIVER=dummy " HOLLOMER_BUILD_DIR "/hollomer --dir=" HOLLOMER_BUILD_DIR
        " --window -noconfig --wav=run.wav --screenshot=70:shown.png 2>err & demo=$!"
        // Stopped once the show is under way (a second of it shown).
        "\nfor i in $(seq 600); do [ -e shown.png ] && break; sleep 0.1; done"
        "\nkill $server"
        "\n( sleep 30; kill -9 $demo ) >/dev/null 2>&1 & guard=$!"
        "\nwait $demo; echo \"status=$?\"; kill $guard 2>/dev/null\n";
    const std::string out = testing::command_output("sh -c '" + script + "'");
    if (out.find("no X server") != std::string::npos) GTEST_SKIP() << "Xvfb did not start";
    const std::string err = testing::read_text_file(dir.file("err"));
    EXPECT_NE(out.find("status=129"), std::string::npos) << out << err;
    EXPECT_NE(err.find("hollomer: the window's display went away"), std::string::npos) << err;
    EXPECT_TRUE(testing::path_exists(dir.file("run.wav"))) << err;
    EXPECT_FALSE(testing::path_exists(dir.file("run.wav.part")));
}

}  // namespace
}  // namespace hollomer
