// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_scene_starts.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/host_options.h"
#include "host/session.h"

namespace hollomer {

namespace {

// Standard output goes nowhere while it lives (the run leaves its end screen there).
struct SilencedOutput {
    int saved = -1;
    SilencedOutput() {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved = ::dup(1);
        ::dup2(null, 1);
        ::close(null);
    }
    ~SilencedOutput() {
        if (saved < 0) return;
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

}  // namespace

std::vector<SceneStart> demo_scene_starts(std::string& error) {
    std::string dir = (std::filesystem::temp_directory_path() / "hollomer-scenes-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        error = "cannot make a scratch directory";
        return {};
    }
    const std::string log = dir + "/frames.txt";
    const std::string log_option = "--frame-log=" + log;
    const char* argv[] = {"hollomer", "--headless", "-noconfig", "-vsync3", "-nosound", log_option.c_str()};
    int status = 0;
    {
        SilencedOutput silenced;
        status = run_session(parse_command_line(static_cast<int>(std::size(argv)), argv));
    }
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (status != 0) {
        error = "the demo's run ended with status " + std::to_string(status) + " (is HOLLOMER.BIN here?)";
        return {};
    }
    try {
        return scene_starts_from_frame_log(text);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return {};
    }
}

}  // namespace hollomer
