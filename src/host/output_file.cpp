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

#include "host/file_kind.h"
#include "platform/system_reason.h"

namespace hollomer {
namespace {

bool is_standard_output(const struct stat& st) {
    struct stat out {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

// Where the finished output goes.
struct Target {
    std::string path;
    bool replaces = false;            // an existing file, whose permissions and owner it keeps
    struct stat replaced {};
    bool standard_output = false;     // the name is standard output, a stream
};

// Where the finished output goes, or why it cannot go there. A symbolic link is followed, so
// that the link stays and the file it names is replaced.
bool choose_target(const std::string& name, bool stream_allowed, Target& target, std::string& reason) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            reason = plain_system_reason(errno);
            return false;
        }
        target.path = name;   // a new name
        return true;
    }
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(name.c_str(), &st) != 0) {
        reason = errno == ENOENT ? "it is a symbolic link to a file that does not exist" : plain_system_reason(errno);
        return false;
    }
    if (reason = not_a_regular_file(st, name); !reason.empty()) {
        if (stream_allowed && is_standard_output(st)) {
            reason.clear();
            target.standard_output = true;
            return true;
        }
        return false;
    }
    if (link) {
        char* resolved = ::realpath(name.c_str(), nullptr);
        if (!resolved) {
            reason = plain_system_reason(errno);
            return false;
        }
        target.path = resolved;
        std::free(resolved);
    } else {
        target.path = name;
    }
    // Renaming over a file needs only the directory's permission; a file the user has made
    // read-only (even as root), or may not write, is not replaced either.
    if ((st.st_mode & 0222) == 0) {
        reason = "it is read-only";
        return false;
    }
    if (::access(target.path.c_str(), W_OK) != 0) {
        reason = plain_system_reason(errno);
        return false;
    }
    target.replaces = true;
    target.replaced = st;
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

// The .part file beside target: a regular one left by a killed run is removed first, and
// anything else of that name is not ours to touch. Made anew (O_EXCL), so that nothing put
// there meanwhile is followed or truncated. Returns the descriptor, or -1 with reason.
int create_part(const std::string& part, std::string& reason) {
    struct stat st {};
    if (::lstat(part.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            reason = part + " is in the way (" + not_a_regular_file(st, part) + ")";
            return -1;
        }
        if (::unlink(part.c_str()) != 0 && errno != ENOENT) {
            reason = part + " is in the way (" + plain_system_reason(errno) + ")";
            return -1;
        }
    }
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        reason = errno == ENOENT ? missing_directory_reason(part)
                 : errno == EEXIST ? part + " is in the way"
                                   : plain_system_reason(errno);
    return fd;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)), target_(std::move(other.target_)), part_(std::move(other.part_)),
      file_(std::exchange(other.file_, nullptr)), part_exists_(std::exchange(other.part_exists_, false)),
      standard_output_(std::exchange(other.standard_output_, false)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        name_ = std::move(other.name_);
        target_ = std::move(other.target_);
        part_ = std::move(other.part_);
        file_ = std::exchange(other.file_, nullptr);
        part_exists_ = std::exchange(other.part_exists_, false);
        standard_output_ = std::exchange(other.standard_output_, false);
    }
    return *this;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open_standard_output(StandardOutput stream, std::string& error) {
    if (stream == StandardOutput::refused) {
        error = "cannot write " + name_ + ": this output is written to a file, not to standard output";
        return false;
    }
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0) {
        error = "cannot write " + name_ + ": standard output is closed";
        return false;
    }
    if (stream == StandardOutput::bytes && ::isatty(STDOUT_FILENO)) {
        error = "cannot write " + name_ + ": standard output is a terminal (send it to a file or a pipe)";
        return false;
    }
    file_ = stdout;
    standard_output_ = true;
    return true;
}

bool OutputFile::open(const std::string& name, std::string& error, StandardOutput stream) {
    discard();
    name_ = name;
    standard_output_ = false;
    if (name == "-") return open_standard_output(stream, error);
    std::string reason;
    Target target;
    if (!choose_target(name, stream != StandardOutput::refused, target, reason)) {
        error = "cannot write " + name + ": " + reason;
        return false;
    }
    if (target.standard_output) return open_standard_output(stream, error);
    target_ = target.path;
    part_ = target_ + ".part";
    const int fd = create_part(part_, reason);
    if (fd < 0) {
        error = "cannot write " + name + ": " + reason;
        return false;
    }
    part_exists_ = true;
    if (target.replaces) {
        // The finished file keeps the owner (where we may give it) and the permissions of the
        // one it replaces; the owner first, as a change of owner clears set-id bits.
        const struct stat& old = target.replaced;
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // not ours to give: the file stays the user's own
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error = "cannot write " + name + ": " + plain_system_reason(errno);
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(bool written, std::string& error) {
    if (standard_output_) {
        if (!file_) return true;
        errno = 0;
        const bool ok = written && std::fflush(file_) == 0 && !std::ferror(file_);
        const int why = errno;
        file_ = nullptr;
        if (!ok)
            error = "cannot write " + name_ + ": " +
                    (why != 0 ? plain_system_reason(why) : std::string("it could not be written completely"));
        return ok;
    }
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
    if (ok) part_exists_ = false;
    if (!ok) {
        discard();
        error = "cannot write " + name_ + ": " +
                (why != 0 ? plain_system_reason(why) : std::string("it could not be written completely"));
    }
    return ok;
}

void OutputFile::discard() {
    if (standard_output_) {
        file_ = nullptr;
        return;
    }
    if (file_) std::fclose(std::exchange(file_, nullptr));
    if (std::exchange(part_exists_, false)) ::unlink(part_.c_str());
}

void OutputFile::close_until_written() {
    if (file_ && !standard_output_) std::fclose(std::exchange(file_, nullptr));
}

bool OutputFile::reopen(std::string& error) {
    if (file_ || standard_output_) return true;
    if (!part_exists_) {
        error = "cannot write " + name_ + ": it is not open";
        return false;
    }
    // Not blocking on a FIFO put in its place; anything but our regular file is refused.
    const int fd = ::open(part_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    int why = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0) {
        if (::fstat(fd, &st) != 0) why = errno;
        else if (!S_ISREG(st.st_mode)) why = EINVAL;
        else if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) why = errno;
        else if (!(file_ = ::fdopen(fd, "wb"))) why = errno;
    }
    if (!file_) {
        if (fd >= 0) ::close(fd);
        error = "cannot write " + name_ + ": " +
                (why == EINVAL || why == ELOOP ? part_ + " was put in its way" : plain_system_reason(why));
        // A link or a FIFO in its place is not ours to remove.
        if (::lstat(part_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) part_exists_ = false;
        discard();
        return false;
    }
    return true;
}

bool write_output_bytes(OutputFile& out, std::span<const uint8_t> bytes, std::string& error) {
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out.file()) == bytes.size();
    return out.commit(written, error);
}

}  // namespace hollomer
