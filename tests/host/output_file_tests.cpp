// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One output rule for every program: hollomer, hollomer-archive and hollomer-song, run as
// people run them, each given every kind of thing that may stand at an output's name. What is
// refused is refused with the reason before anything is written, and what stood there is
// still there (the link a link, the FIFO a FIFO, the device node untouched); what may be
// replaced is, through a link too; "-" and a pipe on standard output are a stream where the
// output is one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <utility>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

using testing::TempDir;

const std::string build_dir = HOLLOMER_BUILD_DIR;
const std::string song_source = std::string(HOLLOMER_SOURCE_DIR) + "/assets/music/hollomer.song";

std::string q(const std::string& text) { return "'" + text + "'"; }

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
    int status = -1;
    std::string out, err;
};

// The command in a shell; piped: its standard output is a pipe (into cat), else a file.
Ran run_shell(const TempDir& dir, const std::string& command, bool piped = false) {
    const std::string out = dir.file("run.out"), err = dir.file("run.err"), status = dir.file("run.status");
    const std::string line = piped ? "{ " + command + " 2>" + q(err) + "; echo $? >" + q(status) + "; } | cat >" + q(out)
                                   : command + " >" + q(out) + " 2>" + q(err) + "; echo $? >" + q(status);
    std::system(line.c_str());
    Ran r;
    r.status = std::atoi(file_text(status).c_str());
    r.out = file_text(out);
    r.err = file_text(err);
    return r;
}

// The three programs, each writing one output named TARGET (the program two: a text log and a
// WAV), and what it writes there.
struct Program {
    const char* name;
    std::function<std::string(const TempDir&, const std::string& target)> command;
    bool streams;                   // "-" and a pipe are standard output for this output
    std::function<bool(const std::string& bytes)> looks_right;
};

const std::vector<Program>& programs() {
    static const std::vector<Program> list = {
        {"hollomer",
         [](const TempDir& d, const std::string& target) {
             return q(build_dir + "/hollomer") + " --headless --midi=none -noconfig --keys=esc@5,esc@6 --dir=" + q(d.path()) +
                    " --frame-log=" + q(target);
         },
         false, [](const std::string& bytes) { return bytes.find("scene end_screen ") != std::string::npos; }},
        {"hollomer",
         [](const TempDir& d, const std::string& target) {
             return q(build_dir + "/hollomer") + " --headless --midi=none -noconfig --keys=esc@5,esc@6 --dir=" + q(d.path()) +
                    " --wav=" + q(target);
         },
         false, [](const std::string& bytes) { return bytes.rfind("RIFF", 0) == 0 && bytes.size() > 44; }},
        {"hollomer-archive",
         [](const TempDir& d, const std::string& target) {
             return q(build_dir + "/tools/archive/hollomer-archive") + " extract " + q(d.file("HOLLOMER.BIN")) +
                    " DEMOFONT.BMF " + q(target);
         },
         true, [](const std::string& bytes) { return bytes.rfind("BMF", 0) == 0; }},
        {"hollomer-song",
         [](const TempDir&, const std::string& target) {
             return q(build_dir + "/tools/song/hollomer-song") + " compile " + q(song_source) + " " + q(target);
         },
         true, [](const std::string& bytes) { return bytes.size() > 1000 && bytes.find("BDRUM2") != std::string::npos; }},
    };
    return list;
}

// What stands at the output's name, and what must stand there afterwards.
struct Target {
    const char* what;
    std::function<std::string(const TempDir&)> make;        // the name to give
    const char* refused;                                    // the reason, or nullptr: written
    std::function<void(const TempDir&, const Program&)> left;   // what is on disk after
    bool piped = false;                                     // standard output a pipe
};

mode_t kind_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

void old_file(const TempDir& d, const std::string& name, mode_t mode) {
    d.write(name, {'o', 'l', 'd'});
    ::chmod(d.file(name).c_str(), mode);
}

const std::vector<Target>& targets() {
    static const std::vector<Target> list = {
        {"a new name", [](const TempDir& d) { return d.file("new.out"); }, nullptr,
         [](const TempDir& d, const Program& p) { EXPECT_TRUE(p.looks_right(file_text(d.file("new.out")))); }},
        {"a regular file",
         [](const TempDir& d) {
             old_file(d, "old.out", 0640);
             return d.file("old.out");
         },
         nullptr,
         [](const TempDir& d, const Program& p) {
             EXPECT_TRUE(p.looks_right(file_text(d.file("old.out"))));
             struct stat st {};
             ::stat(d.file("old.out").c_str(), &st);
             EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions";
         }},
        {"a link to a file",
         [](const TempDir& d) {
             old_file(d, "real.out", 0644);
             ::symlink("real.out", d.file("link.out").c_str());
             return d.file("link.out");
         },
         nullptr,
         [](const TempDir& d, const Program& p) {
             EXPECT_EQ(kind_of(d.file("link.out")), S_IFLNK);
             EXPECT_TRUE(p.looks_right(file_text(d.file("real.out"))));
         }},
        {"a dangling link",
         [](const TempDir& d) {
             ::symlink("gone", d.file("dangling").c_str());
             return d.file("dangling");
         },
         "it is a symbolic link to a file that does not exist",
         [](const TempDir& d, const Program&) {
             EXPECT_EQ(kind_of(d.file("dangling")), S_IFLNK);
             EXPECT_EQ(kind_of(d.file("gone")), 0u);
         }},
        {"a FIFO",
         [](const TempDir& d) {
             ::mkfifo(d.file("fifo").c_str(), 0644);
             return d.file("fifo");
         },
         "it is a FIFO", [](const TempDir& d, const Program&) { EXPECT_EQ(kind_of(d.file("fifo")), S_IFIFO); }},
        {"a directory",
         [](const TempDir& d) {
             ::mkdir(d.file("sub").c_str(), 0755);
             return d.file("sub");
         },
         "it is a directory", [](const TempDir& d, const Program&) { EXPECT_EQ(kind_of(d.file("sub")), S_IFDIR); }},
        {"a device",
         [](const TempDir& d) {
             // As root, a node of our own (a fault would replace it, not the system's); else
             // a link to the system's, which no fault could replace.
             if (::geteuid() == 0 && ::mknod(d.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
                 return d.file("null");
             ::symlink("/dev/null", d.file("null").c_str());
             return d.file("null");
         },
         "it is a device",
         [](const TempDir& d, const Program&) {
             struct stat st {};
             ASSERT_EQ(::stat(d.file("null").c_str(), &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode));
             EXPECT_EQ(st.st_rdev, makedev(1, 3));
         }},
        {"a read-only file",
         [](const TempDir& d) {
             old_file(d, "kept.out", 0444);
             return d.file("kept.out");
         },
         "it is read-only", [](const TempDir& d, const Program&) { EXPECT_EQ(file_text(d.file("kept.out")), "old"); }},
        {"a new name whose .part is a planted link",
         [](const TempDir& d) {
             old_file(d, "victim", 0644);
             ::symlink("victim", d.file("planted.out.part").c_str());
             return d.file("planted.out");
         },
         "", [](const TempDir& d, const Program&) {
             EXPECT_EQ(file_text(d.file("victim")), "old");
             EXPECT_EQ(kind_of(d.file("planted.out.part")), S_IFLNK);
             EXPECT_EQ(kind_of(d.file("planted.out")), 0u);
         }},
        {"-", [](const TempDir&) { return std::string("-"); }, "this output is written to a file, not to standard output",
         [](const TempDir& d, const Program&) { EXPECT_EQ(kind_of(d.file("-")), 0u) << "never a file named -"; }},
        {"/dev/stdout, a pipe", [](const TempDir&) { return std::string("/dev/stdout"); }, "it is a pipe",
         [](const TempDir&, const Program&) {}, true},
    };
    return list;
}

TEST(OutputRules, EveryProgramTreatsEveryKindOfTargetAlike) {
    for (const Program& program : programs()) {
        for (const Target& target : targets()) {
            SCOPED_TRACE(std::string(program.name) + ", " + target.what);
            TempDir dir;
            dir.write("HOLLOMER.BIN", testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()}}));
            const std::string name = target.make(dir);
            const Ran r = run_shell(dir, program.command(dir, name), target.piped);
            const bool stream = name == "-" || target.piped;
            if (stream && program.streams) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(r.err, "");
                EXPECT_TRUE(program.looks_right(r.out));
            } else if (target.refused) {
                const std::string reason = *target.refused ? target.refused
                                                           : name + ".part is in the way (it is a symbolic link)";
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, std::string(program.name) + ": cannot write " + name + ": " + reason + "\n");
                EXPECT_EQ(r.out, "");
            } else {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(r.err, "");
            }
            target.left(dir, program);
            if (kind_of(name + ".part") != 0) {
                EXPECT_EQ(kind_of(name + ".part"), S_IFLNK) << "a .part file left behind";
            }
        }
    }
}

// Sources that would never end, block or fill the memory are refused before they are read, in
// one line (a fault would hang here, so each run is given a time limit).
TEST(OutputRules, TheToolsRefuseSourcesThatCannotBeReadWithinBounds) {
    TempDir dir;
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    const std::string sparse = dir.file("sparse.raw");
    std::ofstream(sparse).flush();
    ASSERT_EQ(::truncate(sparse.c_str(), int64_t{1} << 31), 0);
    const std::string archive_tool = q(build_dir + "/tools/archive/hollomer-archive") + " ";
    const std::string song_tool = q(build_dir + "/tools/song/hollomer-song") + " ";
    struct Case {
        std::string source, reason;
    };
    const Case sources[] = {
        {"/dev/zero", "it is a device"},
        {dir.file("fifo"), "it is a FIFO"},
        {sparse, "it is 2147483648 bytes, more than the "},   // an entry's limit, or an archive's
    };
    for (const Case& c : sources) {
        for (const auto& [program, command] : {std::pair{"hollomer-archive", archive_tool + "build " + q(dir.file("o.bin")) + " Z.RAW=" + q(c.source)},
                                               std::pair{"hollomer-archive", archive_tool + "list " + q(c.source)},
                                               std::pair{"hollomer-song", song_tool + "times " + q(c.source)}}) {
            SCOPED_TRACE(command);
            const Ran r = run_shell(dir, "timeout 20 " + command);
            EXPECT_EQ(r.status, 1);
            const std::string line = std::string(program) + ": cannot read " + c.source + ": " + c.reason;
            EXPECT_EQ(r.err.substr(0, line.size()), line);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    EXPECT_FALSE(testing::path_exists(dir.file("o.bin")));
}

}  // namespace
}  // namespace hollomer
