// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_helpers.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/capture/video_encoder.h"
#include "host/host_options.h"
#include "host/session.h"

namespace hollomer::testing {
namespace {

// The tests run the program in this process, from the build's tests/ folder: the video module
// is beside the program, in the build's top directory.
const bool video_module_found = (set_video_module_directory(HOLLOMER_BUILD_DIR), true);

}  // namespace

int run_hollomer(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"hollomer"};
    for (const auto& a : args) argv.push_back(a.c_str());
    // As main() does: a mistake in the options is said, and the run never starts.
    const ParsedCommandLine parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
    for (const auto& error : parsed.errors) std::cerr << "hollomer: " << error << "\n";
    if (!parsed.errors.empty()) return 2;
    return run_session(parsed);
}

// Standard error is not captured and the exit status is dropped; a command that cannot be started
// gives an empty string.
std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// A file that cannot be opened also reads as empty, so use path_exists to tell the two apart.
std::string read_text_file(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Directories count as well, and a symbolic link counts only if its target exists.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace hollomer::testing
