// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive tool, run as people run it: every entry survives the trip out to its readable
// form and back byte for byte; bad input is refused with one line and leaves files alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::TempDir;

// Drives the built command line programs through the shell and compares their exit status, their
// exact messages and the bytes of the files they touch. run() starts a program with its output
// sent to two log files and returns both as text. The tests work in a TempDir, on archives made by
// build_archive or on copies of the built archive, which must exist before the tests that use it.
// Picture tests also call ImageMagick's convert to edit PNGs and to turn them into raw RGB for
// comparison.
const std::string build_dir = HOLLOMER_BUILD_DIR;
// Globals of one source file are initialised from top to bottom, so build_dir has to stay above
// the paths made from it.
const std::string tool = build_dir + "/tools/archive/hollomer-archive";
const std::string generator = build_dir + "/tools/assetgen/hollomer-assetgen";
const std::string built_archive = build_dir + "/HOLLOMER.BIN";
const std::string song_tool = build_dir + "/tools/song/hollomer-song";
const std::string demo = build_dir + "/hollomer";

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string file_text(const std::string& path) {
    const auto b = file_bytes(path);
    return {b.begin(), b.end()};
}

struct ToolRun {
    // The exit status, or -1 when the shell did not exit normally.
    int status;
    std::string out, err;
};

// The arguments go to the shell as they are, so callers quote paths with q(). The two logs have
// fixed names and are overwritten by the next run in the same folder, which is why the result
// holds their text and not their paths.
ToolRun run(const TempDir& dir, const std::string& arguments, const std::string& program = tool) {
    const std::string out = dir.file("stdout.log"), err = dir.file("stderr.log");
    const int raw = std::system(("'" + program + "' " + arguments + " >'" + out + "' 2>'" + err + "'").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text(out), file_text(err)};
}

std::string q(const std::string& path) { return "'" + path + "'"; }

// Reads the listing as three columns split at blanks, so it suits names without spaces. A failed
// listing is reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
std::vector<std::string> entry_names(const TempDir& dir, const std::string& archive) {
    const ToolRun r = run(dir, "list " + q(archive));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string name, offset, length; lines >> name >> offset >> length;) names.push_back(name);
    return names;
}

// The readable forms of an entry, by its name.
std::vector<std::string> forms_of(const std::string& name) {
    // Without a dot, find gives npos and npos + 1 wraps to 0, so the whole name is taken as the
    // ending. The order of the lists below matters: the first form is the one whose file name
    // alone tells the tool the entry.
    const std::string ext = name.substr(name.find('.') + 1);
    if (ext == "PAL") return {".txt", ".png"};
    if (ext == "GFX") return {".png"};
    if (ext == "BMF" || ext == "SCR" || name == "GREETZ.DAT" || name == "VECTORS.DAT") return {".txt"};
    if (ext == "FMT") return {".song"};
    return {".raw"};
}

TEST(ArchiveTool, EveryEntryRoundTripsThroughItsReadableForms) {
    ASSERT_TRUE(std::filesystem::exists(built_archive)) << "build the archive first (target archive)";
    TempDir dir;
    const std::vector<uint8_t> original = file_bytes(built_archive);
    const std::vector<std::string> names = entry_names(dir, built_archive);
    // An empty or short listing would let the loop below pass without testing much.
    ASSERT_GE(names.size(), 16u);
    std::string build_sources;
    for (const auto& name : names)
        for (const auto& form : forms_of(name)) {
            const std::string readable = dir.file(name + form);
            ToolRun r = run(dir, "extract " + q(built_archive) + " " + name + " " + q(readable));
            ASSERT_EQ(r.status, 0) << name << form << ": " << r.err;
            // Put back into a copy: the whole archive comes out the same.
            const std::string copy = dir.file("copy.bin");
            // A fresh copy for each form, so that one bad round trip cannot show up as a failure
            // of the next.
            std::filesystem::copy_file(built_archive, copy, std::filesystem::copy_options::overwrite_existing);
            // The file's name names the entry; the other forms name it on the command line.
            const bool named_by_file = form == forms_of(name).front();
            // TITLE.PAL.txt goes in by its file name alone, while TITLE.PAL.png is given with
            // TITLE.PAL before it.
            r = run(dir, "replace " + q(copy) + (named_by_file ? " " : " " + name + " ") + q(readable));
            ASSERT_EQ(r.status, 0) << name << form << ": " << r.err;
            // Comparing the whole archive also catches damage to the directory or to neighbouring
            // entries.
            EXPECT_EQ(file_bytes(copy), original) << name << " changed on its way through " << form;
            // One source for each entry, in the order of the listing, because the rebuilt archive
            // must match in entry order too.
            if (named_by_file) build_sources += " " + q(readable);
        }
    // A new archive built from the folder of NAME.EXT.FORM files is the built one.
    const ToolRun r = run(dir, "build " + q(dir.file("rebuilt.bin")) + build_sources);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(dir.file("rebuilt.bin")), original);
}

TEST(ArchiveTool, AnUnpackedFolderBuildsTheSameArchive) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    // The built archive, and one whose title picture has a header of its own, which a PNG does
    // not keep: that one comes out as bytes.
    std::vector<uint8_t> title = {1, 2, 3, 4, 5, 6, 7, 0x00, 0x0A, 200, 0};
    // 11 header bytes and 320 x 200 = 64000 pixels, 64011 bytes in all.
    title.resize(title.size() + 64000, 3);
    dir.write("pal.raw", std::vector<uint8_t>(768, 9));
    dir.write("title.raw", title);
    dir.write("extra.raw", {1, 2});
    // NAME=path gives the entry's name outright, so the file names pal.raw and title.raw do not
    // matter.
    ASSERT_EQ(run(dir, "build " + q(dir.file("odd.bin")) + " TITLE.PAL=" + q(dir.file("pal.raw")) + " TITLE.GFX=" +
                           q(dir.file("title.raw")) + " EXTRA.DAT=" + q(dir.file("extra.raw"))).status, 0);
    for (const std::string& archive : {built_archive, dir.file("odd.bin")}) {
        // archive is a path here, so the number is the length of that path, not of the file. The
        // space in the folder name makes the quoting count.
        const std::string folder = dir.file("unpacked " + std::to_string(archive.size()));
        const ToolRun r = run(dir, "unpack " + q(archive) + " " + q(folder));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string sources;
        std::istringstream paths(r.out);
        for (std::string path; std::getline(paths, path);) {
            // rfind with position 0 can match only at the start, which makes it a prefix test; the
            // same idiom checks the messages further down.
            EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
            // unpack prints the path of each file it wrote, in entry order, and that list is
            // passed straight to build.
            sources += " " + q(path);
        }
        const ToolRun b = run(dir, "build " + q(dir.file("again.bin")) + sources);
        ASSERT_EQ(b.status, 0) << b.err;
        // EXPECT_TRUE on the comparison prints the archive's path on failure; EXPECT_EQ would
        // print the bytes.
        EXPECT_TRUE(file_bytes(dir.file("again.bin")) == file_bytes(archive)) << archive;
        if (archive == built_archive) {
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.out.find(folder + "/TITLE.GFX.png\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(folder + "/HOLLOMER.FMT.song\n"), std::string::npos) << r.out;
        } else {
            // The palette still becomes text; only the picture with its own header falls back to
            // bytes, and standard error says so while the status stays 0.
            EXPECT_EQ(r.out, folder + "/TITLE.PAL.txt\n" + folder + "/TITLE.GFX.raw\n" + folder + "/EXTRA.DAT.raw\n");
            EXPECT_EQ(r.err, "hollomer-archive: TITLE.GFX: unpacked as its bytes (would not give the same bytes back)\n");
        }
    }
    // An entry whose name would lead out of the folder is refused before anything is written.
    dir.write("escape.bin", testing::build_archive({{"../x", {1}}}));
    const ToolRun r = run(dir, "unpack " + q(dir.file("escape.bin")) + " " + q(dir.file("out")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be a file name"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    // Where "../x" with its form ending would land when taken from inside "out": one level up,
    // beside the archive.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.raw")));
}

TEST(ArchiveTool, APicturesPngCarriesItsPalette) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const std::string copy = dir.file("copy.bin");
    std::filesystem::copy_file(built_archive, copy);
    for (const char* picture : {"TITLE.GFX", "FLOOR.GFX", "FLAG.GFX", "BALL.GFX"}) {
        // TITLE.GFX gives TITLE.PAL: the picture's PNG is handed to replace as the source of the
        // palette entry.
        const std::string name = picture, palette = name.substr(0, name.find('.')) + ".PAL";
        ASSERT_EQ(run(dir, "extract " + q(copy) + " " + name + " " + q(dir.file("p.png"))).status, 0) << name;
        const ToolRun r = run(dir, "replace " + q(copy) + " " + palette + " " + q(dir.file("p.png")));
        ASSERT_EQ(r.status, 0) << palette << ": " << r.err;
    }
    // The replacements pile up in one copy, so this single comparison covers the four palettes and
    // shows that nothing else moved.
    EXPECT_EQ(file_bytes(copy), file_bytes(built_archive));
}

TEST(ArchiveTool, APngWithADamagedChunkLengthIsRefusedWithoutReadingIt) {
    // A text chunk that claims 1.6 GB in a file of a few hundred bytes: refused by its length,
    // not allocated and read up to the file's end.
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const std::string copy = dir.file("copy.bin");
    std::filesystem::copy_file(built_archive, copy);
    ASSERT_EQ(run(dir, "extract " + q(copy) + " TITLE.GFX " + q(dir.file("p.png"))).status, 0);
    std::vector<uint8_t> png = file_bytes(dir.file("p.png"));
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, 25 together. The new
    // chunk goes right behind it because IHDR must come first in a PNG.
    const size_t after_header = 8 + 25;   // signature, then the IHDR chunk
    // Chunk lengths are big-endian: 0x63686172 is 1,667,785,074. The type and the start of the
    // text, a keyword ending in NUL, follow.
    const std::vector<uint8_t> huge_text = {0x63, 0x68, 0x61, 0x72, 't', 'E', 'X', 't', 'k', 'e', 'y', 0};
    png.insert(png.begin() + static_cast<long>(after_header), huge_text.begin(), huge_text.end());
    // Leaves 33 + 12 + 64 = 109 bytes, far fewer than the chunk claims.
    png.resize(after_header + huge_text.size() + 64);
    dir.write("damaged.png", png);
    const ToolRun r = run(dir, "replace " + q(copy) + " TITLE.GFX " + q(dir.file("damaged.png")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "hollomer-archive: " + dir.file("damaged.png") +
                         ": not a readable PNG (tEXt: chunk data is too large)\n");
    EXPECT_EQ(file_bytes(copy), file_bytes(built_archive));
}

TEST(ArchiveTool, AddPutsANewEntryAtTheEnd) {
    TempDir dir;
    dir.write("a.bin", testing::build_archive({{"ONE.DAT", {1, 2, 3}}}));
    dir.write("two.raw", {9, 8});
    const ToolRun r = run(dir, "add " + q(dir.file("a.bin")) + " TWO.DAT " + q(dir.file("two.raw")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entry_names(dir, dir.file("a.bin")), (std::vector<std::string>{"ONE.DAT", "TWO.DAT"}));
    ASSERT_EQ(run(dir, "extract " + q(dir.file("a.bin")) + " TWO.DAT " + q(dir.file("out.raw"))).status, 0);
    EXPECT_EQ(file_bytes(dir.file("out.raw")), (std::vector<uint8_t>{9, 8}));
    // Without a name, the file's name is the entry's, with or without a form ending.
    dir.write("THREE.DAT", {7});
    dir.write("FOUR.DAT.raw", {6});
    // Three ways to give the name: the file name as it is, the file name with .raw taken off, and
    // NAME= in front of the path.
    for (const std::string& source : {dir.file("THREE.DAT"), dir.file("FOUR.DAT.raw"), "FIVE.DAT=" + dir.file("two.raw")})
        EXPECT_EQ(run(dir, "add " + q(dir.file("a.bin")) + " " + q(source)).status, 0) << source;
    EXPECT_EQ(entry_names(dir, dir.file("a.bin")),
              (std::vector<std::string>{"ONE.DAT", "TWO.DAT", "THREE.DAT", "FOUR.DAT", "FIVE.DAT"}));
    // two.raw was accepted above because a name came with it; on its own it is refused.
    const ToolRun unnamed = run(dir, "add " + q(dir.file("a.bin")) + " " + q(dir.file("two.raw")));
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("two.raw: the file name names no entry"), std::string::npos) << unnamed.err;
}

TEST(ArchiveTool, BadInputIsRefusedInOneLineAndDamagesNothing) {
    TempDir dir;
    const std::vector<uint8_t> good = testing::build_archive({{"TITLE.PAL", std::vector<uint8_t>(768, 5)},
                                                              {"END.SCR", std::vector<uint8_t>(4000, 32)}});
    std::vector<uint8_t> truncated = good;
    // The cut falls in the last entry: END.SCR keeps 3900 of its 4000 bytes, while the directory
    // still promises the full length.
    truncated.resize(good.size() - 100);
    dir.write("good.bin", good);
    dir.write("truncated.bin", truncated);
    dir.write("text.bin", {'h', 'e', 'l', 'l', 'o', '\n'});
    // 68 bytes short of the 768 that a palette entry holds.
    dir.write("short.pal", std::vector<uint8_t>(700, 1));
    dir.write("bad.txt", {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'r', 'e', 'e', 'n', '\n'});
    dir.write("bad.song", {'r', 'o', 'w', 's', ' ', 'x', '\n'});
    struct Case {
        const char* what;
        std::string arguments;
        // The file in the test folder that must have the same bytes after the run as before it.
        const char* untouched;
    };
    const Case cases[] = {
        {"not an archive", "list " + q(dir.file("text.bin")), "text.bin"},
        {"truncated entry", "extract " + q(dir.file("truncated.bin")) + " END.SCR " + q(dir.file("x.raw")), "truncated.bin"},
        {"name not 8.3", "add " + q(dir.file("good.bin")) + " TOOLONGNAME.PAL " + q(dir.file("short.pal")), "good.bin"},
        {"name without a dot", "add " + q(dir.file("good.bin")) + " TITLEPAL " + q(dir.file("short.pal")), "good.bin"},
        {"short palette", "replace " + q(dir.file("good.bin")) + " TITLE.PAL " + q(dir.file("short.pal")), "good.bin"},
        {"bad text screen", "replace " + q(dir.file("good.bin")) + " END.SCR " + q(dir.file("bad.txt")), "good.bin"},
        {"bad song text", "add " + q(dir.file("good.bin")) + " HOLLOMER.FMT " + q(dir.file("bad.song")), "good.bin"},
        {"missing entry", "extract " + q(dir.file("good.bin")) + " FLAG.GFX " + q(dir.file("x.png")), "good.bin"},
        {"add over an entry", "add " + q(dir.file("good.bin")) + " TITLE.PAL " + q(dir.file("short.pal")), "good.bin"},
        {"add to a non-archive", "add " + q(dir.file("text.bin")) + " A.DAT " + q(dir.file("short.pal")), "text.bin"},
    };
    for (const auto& c : cases) {
        // Read again for each case, so a change is charged to the command that made it.
        const std::vector<uint8_t> before = file_bytes(dir.file(c.untouched));
        const ToolRun r = run(dir, c.arguments);
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_EQ(r.err.rfind("hollomer-archive: ", 0), 0u) << c.what << ": " << r.err;
        // One newline means one line: neither a usage text nor a second message may follow.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_EQ(file_bytes(dir.file(c.untouched)), before) << c.what;
        // No partly written archive may stay behind next to the target.
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(c.untouched) + ".part"))) << c.what;
    }
}

// A replaced archive keeps its permissions; a read-only one is refused, named as the user typed
// it, with the reason; build without sources is a mistake in the command line.
TEST(ArchiveTool, AReplacedArchiveKeepsItsModeAndAReadOnlyOneIsRefused) {
    TempDir dir;
    const std::vector<uint8_t> archive = testing::build_archive({{"ONE.DAT", {1, 2, 3}}});
    dir.write("shared.bin", archive);
    dir.write("ro.bin", archive);
    dir.write("two.raw", {9});
    ::chmod(dir.file("shared.bin").c_str(), 0640);
    ::chmod(dir.file("ro.bin").c_str(), 0444);
    // Running from inside the folder lets the archive be typed as a bare name, which the message
    // must repeat unchanged. The tool's own path has to be absolute for this to work after the cd.
    const std::string in_dir = "cd " + q(dir.path()) + " && " + q(tool) + " ";
    EXPECT_EQ(std::system((in_dir + "replace shared.bin ONE.DAT two.raw").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("shared.bin").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The entry shrinks from 3 bytes to 1, so its length in the directory has to change along with
    // the data.
    EXPECT_EQ(file_bytes(dir.file("shared.bin")), testing::build_archive({{"ONE.DAT", {9}}}));
    const int status = std::system((in_dir + "replace ro.bin ONE.DAT two.raw 2>" + q(dir.file("err.log"))).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(file_text(dir.file("err.log")), "hollomer-archive: cannot write ro.bin: it is read-only\n");
    EXPECT_EQ(file_bytes(dir.file("ro.bin")), archive);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ro.bin.part")));

    const ToolRun empty = run(dir, "build " + q(dir.file("new.bin")));
    // Status 2 stands for a mistake in the command line, 1 for a request that was understood but
    // refused.
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.rfind("hollomer-archive: wrong number of arguments for 'build'\nusage: ", 0), 0u) << empty.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.bin")));
}

// Entry names come from the file: a name holding a terminal's escape sequence (here one that
// would set its title) or a NUL is shown escaped, in the listing and in every message.
TEST(ArchiveTool, NamesFromTheArchiveAreShownWithControlCharactersEscaped) {
    TempDir dir;
    const std::string title = "\x1b]0;x\x07";
    // The length of 7 is needed: a string made from the bare literal would stop at the NUL and be
    // just "A".
    dir.write("odd.bin", testing::build_archive({{title + ".PAL", {1}}, {std::string("A\0B.DAT", 7), {2}}}));
    const ToolRun listed = run(dir, "list " + q(dir.file("odd.bin")));
    EXPECT_EQ(listed.status, 0);
    // Escaped, the names take 16 and 10 characters, and the longer one pushes its numbers to the
    // right. The offsets differ by 1 because the first entry holds a single byte.
    EXPECT_EQ(listed.out, "\\x1B]0;x\\x07.PAL         48          1\n"
                          "A\\x00B.DAT           49          1\n");
    const ToolRun unpacked = run(dir, "unpack " + q(dir.file("odd.bin")) + " " + q(dir.file("out")));
    EXPECT_EQ(unpacked.status, 1);
    EXPECT_EQ(unpacked.err, "hollomer-archive: " + dir.file("odd.bin") +
                                ": \"\\x1B]0;x\\x07.PAL\" is not an 8.3 entry name (NAME.EXT), which cannot be a file name\n");
    // The program's own check of a damaged archive names the entry the same way.
    std::vector<uint8_t> cut = testing::build_archive({{std::string("A\0B.DAT", 7), {1, 2, 3}}});
    // The entry still claims 3 bytes at offset 29, which needs a file of 32 bytes; now there are
    // 31.
    cut.pop_back();
    dir.write("HOLLOMER.BIN", cut);
    // The demo looks for the archive by its fixed name in --dir, hence the file name HOLLOMER.BIN
    // above.
    const ToolRun played = run(dir, "--headless -noconfig --dir=" + q(dir.path()), demo);
    EXPECT_EQ(played.status, 1);
    EXPECT_EQ(played.err, "hollomer: HOLLOMER.BIN is damaged: entry A\\x00B.DAT is truncated (3 bytes at offset 29, file has 31)\n");
}

// A file the tools cannot read is named with the system's reason, whichever reader meets it.
TEST(ArchiveTool, UnreadableFilesAreNamedWithTheReason) {
    TempDir dir;
    dir.write("good.bin", testing::build_archive({{"TITLE.PAL", std::vector<uint8_t>(768, 5)}}));
    // On Linux a directory can be opened for reading and fails only at the read itself, so an open
    // that succeeds is not enough to tell. The two endings stand for two of the forms a palette
    // can be read from.
    std::filesystem::create_directory(dir.file("folder.png"));
    std::filesystem::create_directory(dir.file("folder.txt"));
    const std::string missing = dir.file("missing.png");
    struct Case {
        std::string arguments;
        std::string program;
        // The one expected line, without its newline, which is added at the comparison.
        std::string line;
    };
    const Case cases[] = {
        {"list " + q(dir.path()), tool, "hollomer-archive: cannot read " + dir.path() + ": it is a directory"},
        {"list " + q(missing), tool, "hollomer-archive: cannot read " + missing + ": no such file or directory"},
        {"replace " + q(dir.file("good.bin")) + " TITLE.PAL " + q(dir.file("folder.png")), tool,
         "hollomer-archive: cannot read " + dir.file("folder.png") + ": it is a directory"},
        {"replace " + q(dir.file("good.bin")) + " TITLE.PAL " + q(dir.file("folder.txt")), tool,
         "hollomer-archive: cannot read " + dir.file("folder.txt") + ": it is a directory"},
        {"times " + q(dir.file("folder.txt")), song_tool,
         "hollomer-song: cannot read " + dir.file("folder.txt") + ": it is a directory"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(dir, c.arguments, c.program);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_EQ(r.err, c.line + "\n") << c.arguments;
    }
}

// The picture's pixels as RGB, through ImageMagick.
std::vector<uint8_t> rgb_of(const TempDir& dir, const std::string& png) {
    // Raw RGB has no header: three bytes for each pixel, row by row. The file is overwritten by
    // the next call in the same folder, but callers get the bytes themselves and can hold two
    // pictures at once.
    const std::string raw = dir.file("pixels.rgb");
    EXPECT_EQ(std::system(("convert " + q(png) + " -depth 8 rgb:" + q(raw)).c_str()), 0) << png;
    return file_bytes(raw);
}

// Only builds the command; the caller passes it to std::system and checks the status.
std::string magick(const std::string& arguments) { return "convert " + arguments + " 2>/dev/null"; }

// The colour of pixel (x, y) of a picture, "#rrggbb".
std::string pixel_of(const std::string& png, int x, int y) {
    // Works in a folder of its own, so the pixels.rgb of the calling test is left alone.
    const std::vector<uint8_t> rgb = [&] {
        TempDir dir;
        return rgb_of(dir, png);
    }();
    // Assumes a picture 320 pixels wide: (160, 100) lies at (100 * 320 + 160) * 3 = 96480.
    const size_t at = (static_cast<size_t>(y) * 320 + x) * 3;
    // Too little data, as after a failed conversion, gives "?", which matches no real colour.
    if (rgb.size() < at + 3) return "?";
    // A hash, six hex digits and the closing NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[at], rgb[at + 1], rgb[at + 2]);
    return text;
}

TEST(ArchiveTool, AnImageMagickEditWithItsOwnPaletteOrderShowsInTheDemo) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const std::string archive = dir.file("HOLLOMER.BIN");
    std::filesystem::copy_file(built_archive, archive);
    ASSERT_EQ(run(dir, "extract " + q(archive) + " TITLE.GFX " + q(dir.file("title.png"))).status, 0);
    // Paint a block in a colour of the picture's own, far from where it is; ImageMagick saves
    // the used colours only, in an order of its own.
    const std::string colour = pixel_of(dir.file("title.png"), 160, 100);
    // (20, 20) lies inside the rectangle painted next. If it already had this colour, the edit
    // might change nothing and the test would prove nothing.
    ASSERT_NE(colour, pixel_of(dir.file("title.png"), 20, 20));
    ASSERT_EQ(std::system(magick(q(dir.file("title.png")) + " -fill '" + colour +
                                 "' -draw 'rectangle 10,10 60,40' PNG8:" + q(dir.file("edited.png"))).c_str()), 0);
    // No option is needed, since the block uses a colour that TITLE.PAL already has; the tool has
    // to match pixels by colour and not by their index in the PNG.
    const ToolRun r = run(dir, "replace " + q(archive) + " TITLE.GFX " + q(dir.file("edited.png")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Retrace 2000 holds the title on its own palette.
    const ToolRun shot = run(dir, "--headless -noconfig -vsync3 -nosound --dir=" + q(dir.path()) +
                                      " --screenshot=2000:" + q(dir.file("shot.png")), demo);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const std::vector<uint8_t> shown = rgb_of(dir, dir.file("shot.png"));
    // 192000 bytes, one full screen. Without this check two failed conversions would compare as
    // equal.
    EXPECT_EQ(shown.size(), 320u * 200 * 3);
    EXPECT_TRUE(shown == rgb_of(dir, dir.file("edited.png"))) << "the demo does not show the edited picture";
}

TEST(ArchiveTool, ColoursOutsideThePaletteAreRefusedMappedOrTakenWithTheirPalette) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const std::string original = dir.file("original.bin"), copy = dir.file("copy.bin");
    std::filesystem::copy_file(built_archive, original);
    const std::string title = dir.file("title.png"), red = dir.file("red.png");
    ASSERT_EQ(run(dir, "extract " + q(original) + " TITLE.GFX " + q(title)).status, 0);
    // The rectangle's top left corner, (30, 20), is the first red pixel in reading order, and the
    // refusal below must name it.
    ASSERT_EQ(std::system(magick(q(title) + " -fill '#ff0000' -draw 'rectangle 30,20 40,25' PNG8:" + q(red)).c_str()), 0);
    ASSERT_EQ(std::system(magick(q(title) + " -resize 50% " + q(dir.file("small.png"))).c_str()), 0);
    ASSERT_EQ(std::system(magick(q(title) + " PNG24:" + q(dir.file("true.png"))).c_str()), 0);
    // Starts from the untouched archive each time, so the outcome of one option cannot leak into
    // the next. Options come before the command word.
    auto replace = [&](const std::string& options, const std::string& png) {
        std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
        return run(dir, options + " replace " + q(copy) + " TITLE.GFX " + q(png));
    };
    // Extracts the picture as the archive now holds it and leaves it in back.png, which a later
    // comparison uses again.
    auto shown = [&](int x, int y) {
        EXPECT_EQ(run(dir, "extract " + q(copy) + " TITLE.GFX " + q(dir.file("back.png"))).status, 0);
        return pixel_of(dir.file("back.png"), x, y);
    };

    ToolRun r = replace("", red);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 colour is not in TITLE.PAL, the first #ff0000 at pixel (30, 20)"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A refusal must leave the archive as it was, byte for byte.
    EXPECT_EQ(file_bytes(copy), file_bytes(original));

    r = replace("--nearest", red);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the largest error is"), std::string::npos) << r.err;
    // (35, 22) is inside the red block, so this is the palette colour that took the place of red.
    const std::string nearest = shown(35, 22);
    EXPECT_NE(nearest, "#ff0000");
    EXPECT_NE(r.err.find("#ff0000 became " + nearest), std::string::npos) << r.err;
    // A pixel outside the block keeps its colour: only what is missing from the palette is mapped.
    EXPECT_EQ(shown(100, 100), pixel_of(title, 100, 100));

    r = replace("--with-palette", red);
    EXPECT_EQ(r.status, 0) << r.err;
    // Other parts of the demo share TITLE.PAL, so the tool has to warn that their colours change
    // as well.
    EXPECT_NE(r.err.find("TITLE.PAL changed; it colours BINARY.GFX, the credit lines and the fire bands too"),
              std::string::npos) << r.err;
    EXPECT_EQ(shown(35, 22), "#ff0000");
    // back.png is the file that shown() extracted just above; this needs that call to come first.
    EXPECT_TRUE(rgb_of(dir, dir.file("back.png")) == rgb_of(dir, red));

    r = replace("", dir.file("small.png"));
    EXPECT_EQ(r.status, 1);
    // Half of 320x200 is 160x100, and the size is refused, not scaled.
    EXPECT_NE(r.err.find("TITLE.GFX must be 320x200, the picture is 160x100"), std::string::npos) << r.err;
    EXPECT_EQ(file_bytes(copy), file_bytes(original));

    // A truecolour copy of the picture gives the same entry back.
    r = replace("", dir.file("true.png"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(copy), file_bytes(original));
}

TEST(ArchiveTool, BothToolsAnswerHelpVersionAndMistakes) {
    TempDir dir;
    for (const std::string& program : {tool, song_tool}) {
        // The messages begin with the program's file name, so one set of checks serves both tools.
        const std::string name = std::filesystem::path(program).filename().string();
        ToolRun r = run(dir, "--help", program);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out.rfind("usage: " + name, 0), 0u) << name << ": " << r.out;
        r = run(dir, "--version", program);
        EXPECT_EQ(r.status, 0) << name;
        // Takes the first line with its newline. If there is none, npos + 1 wraps to 0 and the
        // empty piece fails the comparison.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), name + " " + HOLLOMER_VERSION + "\n");
        EXPECT_NE(r.out.find("GPL-3.0-or-later"), std::string::npos) << name;
        EXPECT_NE(r.out.find("CC-BY-SA-4.0"), std::string::npos) << name;
        r = run(dir, "frobnicate x", program);
        EXPECT_EQ(r.status, 2) << name;
        // An unknown command is followed by the usage text, unlike refused input, which gets a
        // single line.
        EXPECT_EQ(r.err.rfind(name + ": unknown command 'frobnicate'\nusage: ", 0), 0u) << name << ": " << r.err;
        r = run(dir, "--frobnicate", program);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err.rfind(name + ": unknown option '--frobnicate'\n", 0), 0u) << name << ": " << r.err;
        r = run(dir, "", program);
        EXPECT_EQ(r.status, 2) << name;
    }
}

TEST(ArchiveTool, PreviewDrawsEveryPictureEntry) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const ToolRun r = run(dir, "preview " + q(built_archive) + " " + q(dir.file("preview")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"TITLE.GFX", "BINARY.GFX", "BALL.GFX", "FLOOR.GFX", "FLAG.GFX", "TITLE.PAL", "SPACE.PAL",
                             "BALL.PAL", "FLOOR.PAL", "PLASMA.PAL", "FLAG.PAL", "DEMOFONT.BMF", "CONFIG.SCR", "END.SCR",
                             "GREETZ.DAT", "VECTORS.DAT"}) {
        // The full entry name stays in front of .png, so TITLE.GFX and TITLE.PAL do not write to
        // the same file.
        const std::string png = dir.file("preview/" + std::string(name) + ".png");
        ASSERT_TRUE(std::filesystem::exists(png)) << name;
        const std::vector<uint8_t> b = file_bytes(png);
        // Bytes 1 to 3 of a PNG's 8-byte signature spell its name; the length is tested first so
        // that the indexing stays in range.
        EXPECT_TRUE(b.size() > 8 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') << name;
    }
}

TEST(ArchiveTool, GeneratorsMakeTheSameBytesEveryTime) {
    ASSERT_TRUE(std::filesystem::exists(built_archive));
    TempDir dir;
    const ToolRun g = run(dir, q(dir.file("gen")), generator);
    ASSERT_EQ(g.status, 0) << g.err;
    // Goes by what the generator wrote, so an archive entry that it does not make is not compared
    // here.
    for (const auto& file : std::filesystem::directory_iterator(dir.file("gen"))) {
        const std::string name = file.path().filename().string();
        // The .raw ending asks for the entry's plain bytes whatever its type. The files land
        // beside "gen", not in it, so the folder does not change while it is being walked.
        const ToolRun r = run(dir, "extract " + q(built_archive) + " " + name + " " + q(dir.file(name + ".raw")));
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(file_bytes(file.path().string()), file_bytes(dir.file(name + ".raw"))) << name;
    }
}

}  // namespace
}  // namespace hollomer
