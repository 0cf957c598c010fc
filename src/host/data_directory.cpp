// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/system_reason.h"

namespace hollomer {
namespace {

constexpr const char* archive_name = "HOLLOMER.BIN";

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The data directory of an installed copy: beside the executable's bin/ (its own, also when
// the installation was put under another prefix), else where it was configured to go.
std::vector<std::string> installed_data_directories() {
    std::vector<std::string> dirs;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        auto slash = path.rfind('/');
        if (slash != std::string::npos) dirs.push_back(path.substr(0, slash) + "/../share/hollomer");
    }
    dirs.push_back(HOLLOMER_DATA_DIR);
    return dirs;
}

}  // namespace

std::string choose_demo_directory(const HostOptions& options) {
    if (options.dir) return *options.dir;
    if (file_exists(archive_name)) return ".";
    for (const auto& installed : installed_data_directories())
        if (file_exists(installed + "/" + archive_name)) return installed;
    return ".";
}

}  // namespace hollomer

namespace hollomer {

std::string demo_directory_fault(const HostOptions& options) {
    if (!options.dir) return {};
    struct stat st {};
    const std::string given = "--dir=" + *options.dir + ": ";
    if (::stat(options.dir->c_str(), &st) != 0)
        return given + (errno == ENOENT ? std::string("no such directory") : plain_system_reason(errno));
    if (!S_ISDIR(st.st_mode)) return given + "not a directory";
    return {};
}

}  // namespace hollomer
