// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What stands at a path, in the words of a one-line message, when it is not a regular file:
// the reason an output will not replace it or a source will not be read from it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace hollomer {

// "it is a directory", "it is a terminal", "it is a device", "it is a pipe" (a shell's, as
// /dev/stdout may be), "it is a FIFO", "it is a socket", "it is a symbolic link" (st from
// lstat); empty for a regular file. path is the one st describes.
std::string not_a_regular_file(const struct stat& st, const std::string& path);

}  // namespace hollomer
