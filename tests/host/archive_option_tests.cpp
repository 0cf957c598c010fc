// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// --archive: any archive file plays under any name, as the demo's own HOLLOMER.BIN would, and
// the run leaves the file and its folder as they were and nothing of its own behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "support/env_guard.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const std::string build_dir = HOLLOMER_BUILD_DIR;
const std::string built_archive = build_dir + "/HOLLOMER.BIN";

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The run's temporary directory is one of its own: TMPDIR points at an empty folder while it
// lives, so that what a run leaves there is seen.
class OwnTemporaryDirectory {
public:
    OwnTemporaryDirectory() { env_.set("TMPDIR", dir_.path().c_str()); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    testing::EnvGuard env_;   // after dir_: TMPDIR is put back before the folder goes
};

// The frame log of a whole -noconfig -vsync3 run without sound, from the archive that `place`
// (--dir=... or --archive=...) names.
std::vector<std::string> frame_log_of(const std::string& place, const TempDir& out) {
    const std::string log = out.file("frames-" + std::to_string(::getpid()) + ".log");
    EXPECT_EQ(testing::run_hollomer({"--headless", "-noconfig", "-vsync3", "-nosound", place, "--frame-log=" + log}), 0)
        << place;
    std::vector<std::string> lines = lines_of(log);
    fs::remove(log);
    return lines;
}

size_t scene_line(const std::vector<std::string>& log, const std::string& scene) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].starts_with("scene " + scene + " ")) return i;
    return log.size();
}

// Another name, another folder: the frame log of the demo's own archive, and nothing left in
// the folder or the temporary directory. Then the same file with a changed end screen: every
// frame before the end screen is the same, and the end screen's frames show the change.
TEST(ArchiveOption, ARenamedArchivePlaysAsTheDemosOwnAndAModdedOneDiffersOnlyWhereTheEditShows) {
    ASSERT_TRUE(testing::path_exists(built_archive));
    TempDir mods, out;
    OwnTemporaryDirectory temporary;
    const std::string mod = mods.file("my first mod.dat");
    fs::copy_file(built_archive, mod);
    const std::vector<std::string> own = frame_log_of("--dir=" + build_dir, out);
    ASSERT_GT(own.size(), 13000u);
    // Named relative to the current directory, as every other file of the command line.
    EXPECT_EQ(frame_log_of("--archive=" + fs::relative(mod).string(), out), own);
    EXPECT_EQ(names_in(mods.path()), std::vector<std::string>{"my first mod.dat"});
    EXPECT_EQ(bytes_of(mod), bytes_of(built_archive));
    EXPECT_EQ(names_in(temporary.dir().path()), std::vector<std::string>{});

    const std::string tool = "'" + build_dir + "/tools/archive/hollomer-archive' ";
    const std::string raw = out.file("END.SCR.raw");
    ASSERT_EQ(testing::command_output(tool + "extract '" + mod + "' END.SCR '" + raw + "' && echo ok"), "ok\n");
    std::vector<uint8_t> screen = bytes_of(raw);
    ASSERT_EQ(screen.size(), 4000u);
    // Row 12, column 40: a character of its own, in the colours the row had.
    screen[2 * (12 * 80 + 40)] = screen[2 * (12 * 80 + 40)] == '#' ? '*' : '#';
    out.write("END.SCR.raw", screen);
    ASSERT_EQ(testing::command_output(tool + "replace '" + mod + "' END.SCR '" + raw + "' && echo ok"), "ok\n");
    const std::vector<std::string> modded = frame_log_of("--archive=" + mod, out);
    ASSERT_EQ(modded.size(), own.size());
    const size_t end_screen = scene_line(own, "end_screen");
    ASSERT_LT(end_screen, own.size());
    size_t first_different = own.size(), different = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == modded[i]) continue;
        first_different = std::min(first_different, i);
        ++different;
    }
    EXPECT_GT(first_different, end_screen) << own[first_different] << " / " << modded[first_different];
    EXPECT_GT(different, 10u);
}

// A run that could not tidy up after itself (killed) leaves its directory; the next one takes
// it away, and only those of runs that have ended.
TEST(ArchiveOption, ADirectoryLeftByAKilledRunIsTakenAwayByTheNext) {
    ASSERT_TRUE(testing::path_exists(built_archive));
    OwnTemporaryDirectory temporary;
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string left = temporary.dir().file("hollomer-archive-" + std::to_string(gone) + "-AbC123");
    const std::string living = temporary.dir().file("hollomer-archive-" + std::to_string(::getppid()) + "-XyZ789");
    for (const std::string& dir : {left, living}) {
        fs::create_directory(dir);
        fs::create_symlink(built_archive, dir + "/HOLLOMER.BIN");
    }
    EXPECT_EQ(testing::run_hollomer({"--headless", "-noconfig", "-vsync3", "-nosound", "--archive=" + built_archive,
                                     "--start=end_screen"}),
              0);
    EXPECT_FALSE(testing::path_exists(left));
    EXPECT_TRUE(testing::path_exists(living + "/HOLLOMER.BIN"));
    EXPECT_TRUE(testing::path_exists(built_archive));
}

TEST(ArchiveOption, ItCannotBeCombinedWithDir) {
    const char* argv[] = {"hollomer", "--archive=a.bin", "--dir=.", "-noconfig"};
    EXPECT_EQ(parse_command_line(4, argv).errors,
              std::vector<std::string>{"--archive and --dir cannot be combined: --dir names the folder of a "
                                       "HOLLOMER.BIN, --archive the file itself"});
}

}  // namespace
}  // namespace hollomer
