// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/scratch_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/system_reason.h"

namespace hollomer {
namespace {

namespace fs = std::filesystem;

// PURPOSE-PID-XXXXXX: the process that made it, or 0 when the name is not of that form.
pid_t owner_of(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) return 0;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // With prefix "video-", the name "video-1234-Ab3dEf" leaves "1234-Ab3dEf": the dash is at 4,
    // and 11 - 4 - 1 = 6 characters follow it.
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        // The bound is tested before multiplying, so pid reaches at most 1000000009, which fits in
        // 32 bits.
        if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Signal 0 only asks whether the process exists. Failing with EPERM means it does, under another
// user, so ESRCH alone counts as gone.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Directories of this purpose, this user's, whose process no longer runs.
void remove_abandoned(const fs::path& temp, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = owner_of(name, prefix);
        struct stat st {};
        // This process's own directories are skipped, as another ScratchDirectory may be using
        // them. lstat does not follow links, so a link to a directory is left alone.
        if (pid <= 0 || pid == ::getpid() || ::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || !process_gone(pid))
            continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view purpose) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary directory (" + ec.message() + ")";
        return;
    }
    const std::string prefix = std::string(purpose) + "-";
    remove_abandoned(temp, prefix);
    std::string pattern = (temp / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the final name into pattern. path_ is set only after it succeeds, so a failed
    // record has nothing to remove.
    if (!::mkdtemp(pattern.data())) {
        error_ = "cannot make a directory in " + temp.string() + ": " + plain_system_reason(errno);
        return;
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

// exchange leaves the other path empty for certain, which a plain move does not promise; otherwise
// both destructors could remove the directory.
ScratchDirectory::ScratchDirectory(ScratchDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})), error_(std::move(other.error_)) {}

ScratchDirectory& ScratchDirectory::operator=(ScratchDirectory&& other) noexcept {
    // Without this test, assigning a record to itself would delete its own directory.
    if (this != &other) {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
        path_ = std::exchange(other.path_, {});
        error_ = std::move(other.error_);
    }
    return *this;
}

}  // namespace hollomer
