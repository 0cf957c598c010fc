// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A private directory of the program's own under the system's temporary directory, removed with
// everything in it when its record goes. A run that could not remove it (killed, crashed) is
// tidied after by the next one that makes a directory of the same purpose.
#pragma once

#include <string>
#include <string_view>

namespace hollomer {

class ScratchDirectory {
public:
    // Makes TMPDIR/PURPOSE-PID-XXXXXX, readable by this user only. On failure path() is empty
    // and error() says why.
    explicit ScratchDirectory(std::string_view purpose);
    ~ScratchDirectory();
    ScratchDirectory(ScratchDirectory&& other) noexcept;
    ScratchDirectory& operator=(ScratchDirectory&& other) noexcept;
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

}  // namespace hollomer
