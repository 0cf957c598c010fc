// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "driver/demo.h"
#include "platform/dos_file.h"
#include "platform/system_reason.h"

namespace hollomer {
namespace {

namespace fs = std::filesystem;

constexpr const char* archive_name = "HOLLOMER.BIN";

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The data directory of an installed copy: beside the executable's bin/ (its own, also when
// the installation was put under another prefix), else where it was configured to go. Each
// once, as a reader would write it.
std::vector<std::string> installed_data_directories() {
    std::vector<std::string> dirs;
    const auto add = [&dirs](const fs::path& dir) {
        const std::string tidy = dir.lexically_normal().string();
        if (std::find(dirs.begin(), dirs.end(), tidy) == dirs.end()) dirs.push_back(tidy);
    };
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) add(exe.parent_path() / ".." / "share" / "hollomer");
    add(HOLLOMER_DATA_DIR);
    return dirs;
}

std::string current_directory() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return ec ? std::string(".") : here.string();
}

std::string directory_fault(const std::string& dir) {
    struct stat st {};
    const std::string given = "--dir=" + dir + ": ";
    if (::stat(dir.c_str(), &st) != 0)
        return given + (errno == ENOENT ? std::string("no such directory") : plain_system_reason(errno));
    if (!S_ISDIR(st.st_mode)) return given + "not a directory";
    return {};
}

// The user's file as HOLLOMER.BIN in a directory of the run's own. A link, not a copy: nothing
// is read twice, and the demo, which only ever reads the archive, cannot change the file.
void provide_archive(DemoDirectory& place, const std::string& file) {
    place.archive_shown = file;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        place.fault = errno == ENOENT ? "Cannot find " + file : file + " cannot be read: " + plain_system_reason(errno);
        return;
    }
    std::error_code ec;
    const fs::path target = fs::absolute(file, ec);
    place.scratch.emplace("hollomer-archive");
    if (place.scratch->path().empty()) {
        place.fault = "--archive=" + file + ": " + place.scratch->error();
        return;
    }
    place.path = place.scratch->path();
    const std::string link = place.path + "/" + archive_name;
    if (ec || ::symlink(target.c_str(), link.c_str()) != 0)
        place.fault = "--archive=" + file + ": cannot link it into " + place.path + ": " +
                      (ec ? ec.message() : plain_system_reason(errno));
}

// One line after "Cannot find HOLLOMER.BIN": where it was looked for, and how to name it.
std::string searched_line(const DemoDirectory& place) {
    if (place.searched.size() == 1)
        return "looked only in " + place.searched[0] + ", as --dir asked; --archive=FILE plays an archive file of any name";
    std::string places = "the current directory (" + place.searched[0] + ")";
    for (size_t i = 1; i < place.searched.size(); ++i)
        places += (i + 1 == place.searched.size() ? " and " : ", ") + place.searched[i];
    return "looked in " + places + "; --dir=DIR plays the " + archive_name + " in DIR, --archive=FILE an archive file of any name";
}

}  // namespace

DemoDirectory choose_demo_directory(const HostOptions& options) {
    DemoDirectory place;
    place.archive_shown = archive_name;
    if (options.archive) {
        provide_archive(place, *options.archive);
        return place;
    }
    if (options.dir) {
        place.path = *options.dir;
        place.searched = {*options.dir};
        place.fault = directory_fault(*options.dir);
        return place;
    }
    place.path = ".";
    place.searched = {current_directory()};
    if (file_exists(archive_name)) return place;
    for (const auto& installed : installed_data_directories()) {
        place.searched.push_back(installed);
        if (file_exists(installed + "/" + archive_name)) {
            place.path = installed;
            return place;
        }
    }
    place.path = ".";
    return place;
}

std::vector<std::string> demo_archive_faults(const DemoDirectory& place) {
    if (!place.fault.empty()) return {place.fault};
    set_dos_directory(place.path);
    DosFile archive;
    std::string fault = open_demo_archive(archive);
    dos_close(archive);
    if (fault.empty()) return {};
    // The demo names the file it opens; the user knows it by the name they gave.
    const std::string missing = std::string("Cannot find ") + archive_name;
    if (fault == missing && !place.scratch) return {fault, searched_line(place)};
    if (fault.starts_with(missing)) fault = "Cannot find " + place.archive_shown + fault.substr(missing.size());
    else if (fault.starts_with(archive_name)) fault = place.archive_shown + fault.substr(std::string(archive_name).size());
    return {fault};
}

}  // namespace hollomer
