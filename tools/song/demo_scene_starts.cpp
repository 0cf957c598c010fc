// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_scene_starts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/host_options.h"
#include "host/scratch_directory.h"
#include "host/session.h"

namespace hollomer {

namespace {

// Standard output goes nowhere while it lives (the run leaves its end screen there).
struct SilencedOutput {
    // At -1 the destructor leaves standard output as it is, as when /dev/null could not be opened.
    int saved = -1;
    SilencedOutput() {
        // Text already buffered goes to the real output before descriptor 1 is switched.
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved = ::dup(1);
        ::dup2(null, 1);
        ::close(null);
    }
    ~SilencedOutput() {
        if (saved < 0) return;
        // Flushed while descriptor 1 still leads to /dev/null; otherwise what the run left in the
        // buffer would appear after the restore.
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

}  // namespace

std::vector<SceneStart> demo_scene_starts(const std::optional<std::string>& archive, std::string& error) {
    const ScratchDirectory dir("hollomer-scenes");
    if (dir.path().empty()) {
        error = dir.error();
        return {};
    }
    const std::string log = dir.path() + "/frames.txt";
    std::vector<std::string> args = {"hollomer", "--headless", "-noconfig", "-vsync3", "-nosound", "--frame-log=" + log};
    if (archive) args.push_back("--archive=" + *archive);
    // Filled only after the last push_back: args may move its strings as it grows, and these
    // pointers lead into them.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    int status = 0;
    {
        // Its block ends right after the run, so standard output is restored before the log is
        // read.
        SilencedOutput silenced;
        status = run_session(parse_command_line(static_cast<int>(argv.size()), argv.data()));
    }
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (status != 0) {
        error = "the demo's run with " + (archive ? *archive : std::string("HOLLOMER.BIN")) + " ended with status " +
                std::to_string(status);
        return {};
    }
    // A runtime_error over the log's text becomes error and an empty list, the same outcome as a
    // failed run.
    try {
        return scene_starts_from_frame_log(text);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return {};
    }
}

}  // namespace hollomer
