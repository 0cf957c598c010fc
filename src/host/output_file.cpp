// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/system_reason.h"

namespace hollomer {
namespace {

// What a path that exists is, when it is not something an output may replace.
std::string not_replaceable(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    return {};
}

// Where the finished output goes, or why it cannot go there. A symbolic link is followed, so
// that the link stays and the file it names is replaced.
bool choose_target(const std::string& name, std::string& target, mode_t& mode, std::string& reason) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            reason = plain_system_reason(errno);
            return false;
        }
        target = name;   // a new name
        mode = 0666;     // less the umask
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(name.c_str(), &st) != 0) {
            reason = errno == ENOENT ? "it is a symbolic link to a file that does not exist"
                                     : plain_system_reason(errno);
            return false;
        }
        char* resolved = ::realpath(name.c_str(), nullptr);
        if (!resolved) {
            reason = plain_system_reason(errno);
            return false;
        }
        target = resolved;
        std::free(resolved);
    } else {
        target = name;
    }
    if (reason = not_replaceable(st); !reason.empty()) return false;
    // Renaming over a file needs only the directory's permission; a file the user may not
    // write (or has made read-only, even as root) is not replaced either.
    if (::access(target.c_str(), W_OK) != 0) {
        reason = plain_system_reason(errno);
        return false;
    }
    if ((st.st_mode & 0222) == 0) {
        reason = "it is read-only";
        return false;
    }
    mode = st.st_mode & 0777;   // the finished file keeps the permissions of the one it replaces
    return true;
}

// A file that cannot be made for want of its directory: one that is not there, or one that is
// and takes no new files (/proc, /sys).
std::string missing_directory_reason(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "its directory " + dir + " takes no new files";
    return "its directory does not exist";
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)), target_(std::move(other.target_)), part_(std::move(other.part_)),
      file_(std::exchange(other.file_, nullptr)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        name_ = std::move(other.name_);
        target_ = std::move(other.target_);
        part_ = std::move(other.part_);
        file_ = std::exchange(other.file_, nullptr);
    }
    return *this;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& name, std::string& error) {
    discard();
    name_ = name;
    std::string reason;
    mode_t mode = 0666;
    if (!choose_target(name, target_, mode, reason)) {
        error = "cannot write " + name + ": " + reason;
        return false;
    }
    part_ = target_ + ".part";
    // A .part file is this program's own, left by a run that was killed; anything else of
    // that name is not ours to overwrite.
    struct stat st {};
    if (::lstat(part_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write " + name + ": " + part_ + " is in the way (" + not_replaceable(st) + ")";
        return false;
    }
    const int fd = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write " + name + ": " + (errno == ENOENT ? missing_directory_reason(target_) : plain_system_reason(errno));
        return false;
    }
    if (mode != 0666) ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error = "cannot write " + name + ": " + plain_system_reason(errno);
        ::close(fd);
        ::unlink(part_.c_str());
        return false;
    }
    return true;
}

bool OutputFile::commit(bool written, std::string& error) {
    if (!file_) return true;
    errno = 0;
    bool ok = written && std::fflush(file_) == 0 && !std::ferror(file_);
    int why = errno;
    if (std::fclose(std::exchange(file_, nullptr)) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && std::rename(part_.c_str(), target_.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(part_.c_str());
        error = "cannot write " + name_ + ": " +
                (why != 0 ? plain_system_reason(why) : std::string("it could not be written completely"));
    }
    return ok;
}

void OutputFile::discard() {
    if (!file_) return;
    std::fclose(std::exchange(file_, nullptr));
    ::unlink(part_.c_str());
}

}  // namespace hollomer
