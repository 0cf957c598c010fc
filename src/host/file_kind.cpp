// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/file_kind.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace hollomer {
namespace {

// Terminals: the virtual consoles and serial lines (4), /dev/tty and the console (5), and
// the pseudo-terminals of terminal windows and ssh sessions (136-143).
bool is_terminal_device(const struct stat& st) {
    if (!S_ISCHR(st.st_mode)) return false;
    const unsigned int number = major(st.st_rdev);
    return number == 4 || number == 5 || (number >= 136 && number <= 143);
}

// A pipe made by a shell (`| program`, seen through /dev/stdout) rather than a FIFO in a folder.
bool is_anonymous_pipe(const std::string& path) {
    struct statfs fs {};
    return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == PIPEFS_MAGIC;
}

}  // namespace

std::string not_a_regular_file(const struct stat& st, const std::string& path) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (is_terminal_device(st)) return "it is a terminal";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (S_ISFIFO(st.st_mode)) return is_anonymous_pipe(path) ? "it is a pipe" : "it is a FIFO";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    return "it is not a regular file";
}

}  // namespace hollomer
