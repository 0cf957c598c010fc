// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The volume kept between runs in a window or a terminal: its file read and written, and what
// a run does with one it cannot read or write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "host/state/kept_state.h"
#include "support/env_guard.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

TEST(KeptState, ReadsTheVolumeAndOnlyWhatTheProgramWrites) {
    struct Case {
        const char* text;
        std::optional<int> volume;
        bool fault;
    };
    const Case cases[] = {
        {"", std::nullopt, false},
        {"volume=70\n", 70, false},
        {"# a comment\n\nvolume=0", 0, false},
        {"volume=100\r\n", 100, false},
        {"colour=blue\nvolume=5\n", 5, false},     // a later version's line
        {"volume=101\n", std::nullopt, true},
        {"volume=-1\n", std::nullopt, true},
        {"volume=7x\n", std::nullopt, true},
        {"volume=\n", std::nullopt, true},
        {"volume=70\njunk\n", std::nullopt, true},
        {"=70\n", std::nullopt, true},
        {"\x89PNG\r\n\x1a\n", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const KeptStateReading r = read_kept_state(c.text);
        EXPECT_EQ(r.state.volume, c.volume) << c.text;
        EXPECT_EQ(!r.fault.empty(), c.fault) << c.text;
    }
    EXPECT_FALSE(read_kept_state(std::string(100'000, '#')).fault.empty());
}

TEST(KeptState, WritingKeepsTheLinesItDoesNotKnow) {
    EXPECT_EQ(read_kept_state(with_kept_state("", {30})).state.volume, 30);
    EXPECT_EQ(with_kept_state("# mine\ncolour=blue\nvolume=70\nmore=1\n", {30}), "# mine\ncolour=blue\nvolume=30\nmore=1\n");
    EXPECT_EQ(with_kept_state("colour=blue", {30}), "colour=blue\nvolume=30\n");
}

// XDG_STATE_HOME when it is a whole path, else the home's .local/state, else nowhere.
TEST(KeptState, ThePlaceIsTheStateHomeOrTheHomesLocalState) {
    testing::EnvGuard env;
    env.set("HOME", "/home/viewer");
    env.set("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(kept_state_path(), "/var/state/hollomer/state");
    env.set("XDG_STATE_HOME", "relative/state");   // ignored
    EXPECT_EQ(kept_state_path(), "/home/viewer/.local/state/hollomer/state");
    env.set("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(kept_state_path(), "/home/viewer/.local/state/hollomer/state");
    env.set("HOME", nullptr);
    EXPECT_EQ(kept_state_path(), "");
}

TEST(KeptState, SavedAndLoadedAndLeftAloneWhenItCannotBe) {
    testing::TempDir dir;
    const std::string path = dir.file("deep/er/hollomer/state");
    EXPECT_TRUE(load_kept_state(path).fault.empty());      // missing: nothing to say
    EXPECT_EQ(save_kept_state(path, {40}), "");
    EXPECT_EQ(load_kept_state(path).state.volume, 40);
    EXPECT_EQ(save_kept_state(path, {60}), "");
    EXPECT_EQ(load_kept_state(path).state.volume, 60);
    EXPECT_FALSE(testing::path_exists(path + ".part"));

    // A directory where the file would be, a file where its directory would be.
    ::mkdir(dir.file("a-directory").c_str(), 0755);
    EXPECT_NE(load_kept_state(dir.file("a-directory")).fault.find("no plain file"), std::string::npos);
    std::ofstream(dir.file("a-file")) << "x";
    const std::string under_a_file = dir.file("a-file/hollomer/state");
    EXPECT_TRUE(load_kept_state(under_a_file).fault.empty());
    EXPECT_NE(save_kept_state(under_a_file, {10}).find("cannot keep the volume in " + under_a_file), std::string::npos);
    // A file the program did not write is not written over.
    std::ofstream(dir.file("theirs")) << "their own words\n";
    EXPECT_NE(load_kept_state(dir.file("theirs")).fault.find("ignoring"), std::string::npos);
    EXPECT_EQ(save_kept_state(dir.file("theirs"), {30}), "");
    EXPECT_EQ(testing::read_text_file(dir.file("theirs")), "their own words\n");
    // A read-only one is not replaced; a link stays a link, and the file it names gets the state.
    ASSERT_EQ(save_kept_state(dir.file("mine"), {20}), "");
    ::chmod(dir.file("mine").c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_NE(save_kept_state(dir.file("mine"), {30}).find("read-only"), std::string::npos);
        EXPECT_EQ(load_kept_state(dir.file("mine")).state.volume, 20);
    }
    ::chmod(dir.file("mine").c_str(), 0644);
    ASSERT_EQ(::symlink("mine", dir.file("link").c_str()), 0);
    EXPECT_EQ(save_kept_state(dir.file("link"), {70}), "");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(load_kept_state(dir.file("mine")).state.volume, 70);
}

// Runs in the window: the volume the viewer left is the next run's; --volume is the run's own;
// a place that cannot be written is said once and the run goes on.
TEST(KeptState, AWindowRunStartsAtTheVolumeTheLastOneLeft) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    testing::EnvGuard env;
    env.set("XDG_STATE_HOME", dir.path().c_str());
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    const auto run = [](const std::string& keys, const std::string& more = "") {
        std::vector<std::string> args = {"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3",
                                         "-nosound", "--start=end_screen", "--keys=" + keys + ",esc@12885"};
        if (!more.empty()) args.push_back(more);
        ::testing::internal::CaptureStderr();
        const int status = testing::run_hollomer(args);
        return std::make_pair(status, ::testing::internal::GetCapturedStderr());
    };
    const std::string state = dir.file("hollomer/state");
    EXPECT_EQ(run("-@12880").first, 0);
    EXPECT_EQ(load_kept_state(state).state.volume, 90);
    EXPECT_EQ(run("-@12880").first, 0);
    EXPECT_EQ(load_kept_state(state).state.volume, 80);
    EXPECT_EQ(run("+@12880", "--volume=20").first, 0);
    EXPECT_EQ(load_kept_state(state).state.volume, 30);
    // Nothing changed: nothing written (a file written is a new one, renamed over the old).
    const auto inode = [&] {
        struct stat st {};
        ::stat(state.c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    EXPECT_EQ(run("n@12880"), std::make_pair(0, std::string()));
    EXPECT_EQ(inode(), before);

    std::ofstream(dir.file("in-the-way")) << "x";
    env.set("XDG_STATE_HOME", dir.file("in-the-way").c_str());
    const auto unwritable = run("-@12880");
    EXPECT_EQ(unwritable.first, 0);
    EXPECT_EQ(unwritable.second, "hollomer: cannot keep the volume in " + dir.file("in-the-way/hollomer/state") +
                                     ": Not a directory\n");
}

}  // namespace
}  // namespace hollomer
