// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The release is one version and one date everywhere it is written: the programs' --version,
// the manual pages, the AppStream metadata, NEWS and the package's changelog; the metadata is
// valid, and every file of the repository says its licence.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

namespace fs = std::filesystem;
using testing::command_output;
using testing::read_text_file;

const std::string build_dir = HOLLOMER_BUILD_DIR;
const std::string source_dir = HOLLOMER_SOURCE_DIR;
const std::string metainfo = build_dir + "/packaging/org.hollomer.hollomer.metainfo.xml";

std::string q(const std::string& text) { return "'" + text + "'"; }

std::string first_match(const std::string& text, const std::string& pattern, int group = 1) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[group].str() : std::string("(none)");
}

bool have(const std::string& command) { return !command_output("command -v " + command).empty(); }

TEST(Release, OneVersionAndOneDateEverywhere) {
    const std::string version = HOLLOMER_VERSION;
    ASSERT_TRUE(std::regex_match(version, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)"))) << version;
    // NEWS names the release and its date first; the build takes both from there and project().
    const std::string news = read_text_file(source_dir + "/NEWS");
    const std::string heading = R"(^hollomer ([0-9.]+) \(([0-9]{4}-[0-9]{2}-[0-9]{2})\))";
    EXPECT_EQ(first_match(news, heading), version);
    const std::string date = first_match(news, heading, 2);

    for (const char* program : {"/hollomer", "/tools/archive/hollomer-archive", "/tools/song/hollomer-song"}) {
        const std::string out = command_output(q(build_dir + program) + " --version");
        const std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
        EXPECT_EQ(out.substr(0, out.find('\n')), name + " " + version) << program;
    }
    for (const char* page : {"hollomer.6", "hollomer-archive.1", "hollomer-song.1"}) {
        const std::string text = read_text_file(build_dir + "/packaging/man/" + page);
        EXPECT_EQ(first_match(text, R"re(\n\.TH \S+ [0-9] "([^"]*)" "hollomer ([^"]*)")re", 1), date) << page;
        EXPECT_EQ(first_match(text, R"re(\n\.TH \S+ [0-9] "([^"]*)" "hollomer ([^"]*)")re", 2), version) << page;
    }
    const std::string meta = read_text_file(metainfo);
    EXPECT_EQ(first_match(meta, R"re(<release version="([^"]*)" date="([^"]*)")re", 1), version);
    EXPECT_EQ(first_match(meta, R"re(<release version="([^"]*)" date="([^"]*)")re", 2), date);
    const std::string changelog = read_text_file(build_dir + "/packaging/changelog");
    EXPECT_EQ(first_match(changelog, R"(^hollomer \(([^)]*)\) )"), version);
}

// The release date in Debian's changelog is that day, named as it falls.
TEST(Release, TheChangelogDatesTheReleaseOnItsWeekday) {
    const std::string changelog = read_text_file(build_dir + "/packaging/changelog");
    const std::string stamp = first_match(changelog, R"(\n -- [^\n]*>  ([^\n]*)\n)");
    ASSERT_NE(stamp, "(none)") << changelog;
    const std::string again = command_output("LC_ALL=C date -u -d " + q(stamp) + " '+%a, %d %b %Y %H:%M:%S +0000'");
    EXPECT_EQ(again, stamp + "\n");
}

TEST(Release, TheAppStreamMetadataIsValidAndLaunchesTheDesktopEntry) {
    const std::string meta = read_text_file(metainfo);
    EXPECT_EQ(first_match(meta, R"(<launchable type="desktop-id">([^<]*)<)"), "hollomer.desktop");
    EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    if (!have("appstreamcli")) GTEST_SKIP() << "appstream is not installed";
    const std::string out = command_output("appstreamcli validate --pedantic --no-net " + q(metainfo) +
                                           " 2>&1; echo \"status $?\"");
    EXPECT_NE(out.find("Validation was successful."), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("status 0\n")) << out;
}

// In a clone (a source tarball has no Git, and its builds would be linted too).
TEST(Release, EveryFileOfTheRepositorySaysItsLicence) {
    if (!have("reuse")) GTEST_SKIP() << "reuse is not installed";
    if (!testing::path_exists(source_dir + "/.git")) GTEST_SKIP() << "not a Git work tree";
    const std::string out = command_output("cd " + q(source_dir) + " && reuse lint 2>&1; echo \"status $?\"");
    EXPECT_TRUE(out.ends_with("status 0\n")) << out;
}

// hollomer-web-VERSION.zip holds the page's upload folder as it is: the same files, the same
// bytes, nothing else.
TEST(Release, ThePageAsAZipIsExactlyItsUploadFolder) {
    const std::string site = std::string(HOLLOMER_WEB_BUILD) + "/site";
    if (!testing::path_exists(site + "/index.html")) GTEST_SKIP() << "no upload folder " << site << " (.ci/web)";
    const std::string zip = build_dir + "/hollomer-web-" HOLLOMER_VERSION ".zip";
    ASSERT_EQ(command_output(q(HOLLOMER_CMAKE_COMMAND) + " --build " + q(build_dir) +
                             " --target web_zip >/dev/null 2>&1; echo $?"),
              "0\n");
    testing::TempDir unpacked;
    ASSERT_EQ(command_output("cd " + q(unpacked.path()) + " && " + q(HOLLOMER_CMAKE_COMMAND) + " -E tar xf " + q(zip) +
                             " && echo ok"),
              "ok\n");
    std::set<std::string> expected, found;
    for (const auto& e : fs::recursive_directory_iterator(site))
        if (e.is_regular_file()) expected.insert(fs::relative(e.path(), site).string());
    for (const auto& e : fs::recursive_directory_iterator(unpacked.path()))
        if (e.is_regular_file()) found.insert(fs::relative(e.path(), unpacked.path()).string());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(found.contains("index.html"));
    for (const std::string& name : found)
        EXPECT_EQ(read_text_file(unpacked.file(name)), read_text_file(site + "/" + name)) << name;
}

}  // namespace
}  // namespace hollomer
