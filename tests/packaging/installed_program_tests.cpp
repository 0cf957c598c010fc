// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program: its manual pages and bash completion say what --help says, its desktop
// entry is valid, and `cmake --install` into a fresh prefix gives a program that finds its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::command_output;
using testing::read_text_file;
using testing::TempDir;

const std::string build_dir = HOLLOMER_BUILD_DIR;
const std::string source_dir = HOLLOMER_SOURCE_DIR;

struct Program {
    std::string name;       // as installed
    std::string built;      // where the build puts it
    std::string page;       // manual page, NAME.SECTION
};

const std::vector<Program>& programs() {
    static const std::vector<Program> list = {
        {"hollomer", build_dir + "/hollomer", "hollomer.6"},
        {"hollomer-archive", build_dir + "/tools/archive/hollomer-archive", "hollomer-archive.1"},
        {"hollomer-song", build_dir + "/tools/song/hollomer-song", "hollomer-song.1"},
    };
    return list;
}

std::string q(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<std::string> matches(const std::string& text, const std::regex& pattern, int group = 0) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[group].str());
    return found;
}

// What a program's --help offers: its GNU-style options (NAME= for those that take a value),
// the demo's own words, and the tools' commands.
struct HelpLists {
    std::set<std::string> options;
    std::set<std::string> demo_words;
    std::set<std::string> commands;
};

HelpLists help_lists(const Program& p) {
    const std::string help = command_output(q(p.built) + " --help");
    EXPECT_FALSE(help.empty()) << p.name;
    HelpLists lists;
    const std::regex option(R"((--[a-z][a-z0-9-]*)(=?))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        lists.options.insert((*it)[1].str());
    // An option that is given a value anywhere takes one.
    for (const std::string& with_value : matches(help, std::regex(R"((--[a-z][a-z0-9-]*)=)"), 1)) {
        lists.options.erase(with_value);
        lists.options.insert(with_value + "=");
    }
    const std::regex demo_line(R"(^(-[a-z0-9]+)(?: or (-[a-z0-9]+))?)");
    const std::regex tool_command(R"(^  ([a-z]+) [A-Z])");
    for (const std::string& line : lines_of(help)) {
        std::smatch m;
        if (std::regex_search(line, m, demo_line)) lists.demo_words.insert(m[1].str());
        if (std::regex_search(line, m, tool_command)) lists.commands.insert(m[1].str());
    }
    return lists;
}

// The words a manual page defines: the first line after each .TP, in plain text.
std::vector<std::string> page_tags(const std::string& page_source) {
    std::vector<std::string> tags;
    const std::vector<std::string> lines = lines_of(page_source);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP") continue;
        std::string tag = std::regex_replace(lines[i + 1], std::regex(R"(\\f[BIRP])"), "");
        tag = std::regex_replace(tag, std::regex(R"(\\-)"), "-");
        tag = std::regex_replace(tag, std::regex(R"(^\.[A-Z]+ )"), "");
        tags.push_back(tag);
    }
    return tags;
}

// --help reads in a terminal of 80 columns: no line wraps there (the demo's own usage screen,
// after "The demo's own options:", is the demo's text and is 80 columns wide, as on DOS).
TEST(InstalledProgram, HelpFitsAnEightyColumnTerminal) {
    for (const Program& p : programs()) {
        const std::string help = command_output(q(p.built) + " --help");
        ASSERT_FALSE(help.empty()) << p.name;
        int line_number = 0;
        for (const std::string& line : lines_of(help)) {
            ++line_number;
            if (line == "The demo's own options:") break;
            EXPECT_LE(line.size(), 79u) << p.name << " --help, line " << line_number << ": " << line;
        }
    }
}

TEST(InstalledProgram, ManualPagesDefineEveryOptionAndCommandOfTheHelp) {
    for (const Program& p : programs()) {
        const std::string source = read_text_file(source_dir + "/packaging/man/" + p.page + ".in");
        ASSERT_FALSE(source.empty()) << p.page;
        const std::vector<std::string> tags = page_tags(source);
        std::set<std::string> defined, first_words;
        for (const std::string& tag : tags) {
            for (const std::string& word : matches(tag, std::regex(R"((?:^|[\s,(])(--?[a-z][a-z0-9-]*))"), 1))
                defined.insert(word);
            first_words.insert(tag.substr(0, tag.find_first_of(" \"")));
        }
        const HelpLists help = help_lists(p);
        EXPECT_FALSE(help.options.empty()) << p.name;
        for (std::string option : help.options) {
            if (option.ends_with("=")) option.pop_back();
            EXPECT_TRUE(defined.contains(option)) << p.page << " has no entry for " << option;
        }
        for (const std::string& word : help.demo_words)
            EXPECT_TRUE(defined.contains(word)) << p.page << " has no entry for " << word;
        for (const std::string& command : help.commands)
            EXPECT_TRUE(first_words.contains(command)) << p.page << " has no entry for the command " << command;
        // And nothing the program no longer has.
        for (const std::string& word : defined) {
            if (!word.starts_with("--")) continue;
            EXPECT_TRUE(help.options.contains(word) || help.options.contains(word + "="))
                << p.page << " defines " << word << ", which " << p.name << " --help does not know";
        }
        // The built page is well-formed roff.
        const std::string warnings = command_output("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                                    q(build_dir + "/packaging/man/" + p.page) + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings, "") << p.page;
    }
}

bool bash_completion_installed() { return testing::path_exists("/usr/share/bash-completion/bash_completion"); }

// COMPREPLY, one a line, for the command line typed so far (completed at its end).
std::string completions(const std::string& command, const std::string& typed, const std::string& cwd) {
    TempDir dir;
    const std::string function = "_" + std::regex_replace(command, std::regex("-"), "_");
    std::ofstream script(dir.file("complete.sh"));
    script << "source /usr/share/bash-completion/bash_completion\n"
           << "source " << q(source_dir + "/packaging/bash-completion/" + command) << "\n"
           << "compopt() { :; }\n"   // only inside a real completion
           << "cd " << q(cwd) << "\n"
           << "COMP_LINE=" << q(typed) << "; COMP_POINT=${#COMP_LINE}\n"
           // Words as bash makes them: split at blanks, and at = and : (each run a word of its own).
           << "COMP_WORDS=()\n"
           << "for w in $COMP_LINE; do\n"
           << "  while [[ $w =~ ^([^=:]*)([=:]+)(.*)$ ]]; do\n"
           << "    [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=(\"${BASH_REMATCH[1]}\")\n"
           << "    COMP_WORDS+=(\"${BASH_REMATCH[2]}\"); w=${BASH_REMATCH[3]}\n"
           << "  done\n"
           << "  [[ -n $w ]] && COMP_WORDS+=(\"$w\")\n"
           << "done\n"
           << "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
           << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
           << function << " " << command << "\n"
           << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    script.close();
    return command_output("PATH=" + q(build_dir + ":" + build_dir + "/tools/archive:" + build_dir + "/tools/song") +
                          ":\"$PATH\" bash " + q(dir.file("complete.sh")) + " 2>&1");
}

std::set<std::string> completion_set(const std::string& command, const std::string& typed) {
    std::set<std::string> words;
    for (std::string line : lines_of(completions(command, typed, "/"))) {
        if (line.ends_with(":")) line.pop_back();   // -sb: and -mpu401: are -sb and -mpu401 with a port
        if (!line.empty()) words.insert(line);
    }
    return words;
}

TEST(InstalledProgram, BashCompletionOffersWhatTheHelpLists) {
    if (!bash_completion_installed()) GTEST_SKIP() << "bash-completion is not installed";
    for (const Program& p : programs()) {
        const HelpLists help = help_lists(p);
        EXPECT_EQ(completion_set(p.name, p.name + " --"), help.options) << p.name;
        // The first word: the demo's words for the program, the commands for the tools.
        const std::set<std::string>& first = help.demo_words.empty() ? help.commands : help.demo_words;
        EXPECT_FALSE(first.empty()) << p.name;
        EXPECT_EQ(completion_set(p.name, p.name + " "), first) << p.name;
    }
}

TEST(InstalledProgram, BashCompletionKnowsTheValuesAndTheArchivesEntries) {
    if (!bash_completion_installed()) GTEST_SKIP() << "bash-completion is not installed";
    TempDir dir;
    for (const char* name : {"shot.png", "shot.txt", "frames.txt", "TITLE.PAL.txt"}) dir.write(name, {});
    const struct {
        const char* command;
        std::string typed;
        std::string expected;
    } cases[] = {
        {"hollomer", "hollomer --midi=", "synth\nport\nnone\n"},
        {"hollomer", "hollomer --opl f", "fast\n"},
        {"hollomer", "hollomer -noconfig --keys=down,e", "down,end\ndown,enter\ndown,esc\n"},
        {"hollomer", "hollomer --scale=1", "1\n10\n11\n12\n13\n14\n15\n16\n"},
        {"hollomer", "hollomer --screenshot=7500:sh", "shot.png\n"},
        {"hollomer", "hollomer --frame-log=fr", "frames.txt\n"},
        {"hollomer", "hollomer -noconfig --sc", "--screenshot=\n--scale=\n--scaling=\n"},
        {"hollomer-song", "hollomer-song --frame-log fr", "frames.txt\n"},
        {"hollomer-archive", "hollomer-archive extract " + build_dir + "/HOLLOMER.BIN TITLE", "TITLE.PAL\nTITLE.GFX\n"},
        {"hollomer-archive", "hollomer-archive --nearest replace " + build_dir + "/HOLLOMER.BIN FL",
         "FLOOR.PAL\nFLOOR.GFX\nFLAG.PAL\nFLAG.GFX\n"},
        {"hollomer-archive", "hollomer-archive replace " + build_dir + "/HOLLOMER.BIN TITLE.P", "TITLE.PAL\nTITLE.PAL.txt\n"},
        {"hollomer-archive", "hollomer-archive list " + build_dir + "/HOLLOMER.B", build_dir + "/HOLLOMER.BIN\n"},
        {"hollomer-song", "hollomer-song roll " + build_dir + "/HOLLOMER.B", build_dir + "/HOLLOMER.BIN\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(completions(c.command, c.typed, dir.path()), c.expected) << c.typed;
}

// Every key --help names for --keys (in brackets after the viewer's keys) is offered.
TEST(InstalledProgram, BashCompletionOffersTheKeysTheHelpNames) {
    if (!bash_completion_installed()) GTEST_SKIP() << "bash-completion is not installed";
    const std::string help = command_output(q(build_dir + "/hollomer") + " --help");
    const std::set<std::string> offered = completion_set("hollomer", "hollomer --keys=");
    size_t named = 0;
    // (A row's names end its last line, or stand on a line of their own under its words.)
    const std::regex key_line(R"(^  .*\[([a-z0-9+ -]+)\]$)");
    for (const std::string& line : lines_of(help)) {
        std::smatch names;
        if (!std::regex_search(line, names, key_line)) continue;
        std::istringstream words(names[1].str());
        for (std::string key; words >> key; ++named) EXPECT_TRUE(offered.contains(key)) << key;
    }
    EXPECT_GE(named, 13u);
}

TEST(InstalledProgram, TheDesktopEntryIsValidAndStartsTheProgram) {
    const std::string entry = source_dir + "/packaging/hollomer.desktop";
    const std::string text = read_text_file(entry);
    EXPECT_NE(text.find("\nExec=hollomer\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=hollomer\n"), std::string::npos);
    if (command_output("command -v desktop-file-validate").empty()) GTEST_SKIP() << "desktop-file-utils is not installed";
    EXPECT_EQ(command_output("desktop-file-validate " + q(entry) + " 2>&1; echo \"status $?\""), "status 0\n");
}

// The size of a PNG file, from its header.
std::pair<int, int> png_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    auto word = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {word(16), word(20)};
}

TEST(InstalledProgram, AFreshPrefixHoldsEverythingAndTheProgramFindsItsArchiveThere) {
    TempDir prefix, elsewhere;
    const std::string install = command_output(q(HOLLOMER_CMAKE_COMMAND) + " --install " + q(build_dir) + " --prefix " +
                                               q(prefix.path()) + " >/dev/null 2>&1; echo $?");
    ASSERT_EQ(install, "0\n");
    for (const char* file : {"bin/hollomer", "bin/hollomer-archive", "bin/hollomer-song", "share/hollomer/HOLLOMER.BIN",
                             "share/man/man6/hollomer.6.gz", "share/man/man1/hollomer-archive.1.gz",
                             "share/man/man1/hollomer-song.1.gz", "share/applications/hollomer.desktop",
                             "share/metainfo/org.hollomer.hollomer.metainfo.xml", "share/doc/hollomer/copyright",
                             "share/doc/hollomer/changelog.gz",
                             "share/bash-completion/completions/hollomer",
                             "share/bash-completion/completions/hollomer-archive",
                             "share/bash-completion/completions/hollomer-song", "share/doc/hollomer/README.md"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix.file(file))) << file;
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string icon = prefix.file("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                             "/apps/hollomer.png");
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
    }
    // Run from a directory without an archive, the installed program uses its own.
    const std::string usage = command_output("cd " + q(elsewhere.path()) + " && " + q(prefix.file("bin/hollomer")) +
                                             " ? 2>&1; echo \"status $?\"");
    EXPECT_NE(usage.find("-noconfig"), std::string::npos) << usage;
    EXPECT_TRUE(usage.ends_with("status 0\n")) << usage;
    // Its video module is found in the prefix's library folder: a video made from there.
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.file(HOLLOMER_MODULE_SUBDIR "/hollomer-video.so")));
    const std::string video = command_output("cd " + q(elsewhere.path()) + " && " + q(prefix.file("bin/hollomer")) +
                                             " --video=v.mkv --video-size=320x240 --keys=esc 2>&1; echo \"status $?\"");
    EXPECT_TRUE(video.ends_with("status 0\n")) << video;
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere.file("v.mkv")));
    // The manual is found under the prefix and names the data directory.
    const std::string page = command_output("MANPATH=" + q(prefix.file("share/man")) + " MANWIDTH=80 man hollomer 2>&1");
    EXPECT_NE(page.find("--list-midi-ports"), std::string::npos) << page.substr(0, 400);
}

}  // namespace
}  // namespace hollomer
