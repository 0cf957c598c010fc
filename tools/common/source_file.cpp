// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "host/file_kind.h"
#include "platform/system_reason.h"

namespace hollomer {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot read " + path + ": " + reason);
}

std::string too_large(int64_t bytes, int64_t limit) {
    return "it is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(limit) + " a source may have";
}

}  // namespace

std::vector<uint8_t> read_source_file(const std::string& path, int64_t limit) {
    // What the path is, before opening it: opening a device may do something of its own.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) refuse(path, plain_system_reason(errno));
    if (const std::string what = not_a_regular_file(named, path); !what.empty()) refuse(path, what);
    if (named.st_size > limit) refuse(path, too_large(named.st_size, limit));
    // Not blocking, should a FIFO have been put there meanwhile; then the same file or nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) refuse(path, plain_system_reason(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ::close(fd);
        refuse(path, "it changed while it was being opened");
    }
    // Read into a buffer of the size found, then on in small pieces should the file grow
    // meanwhile, up to the limit and one piece more.
    std::vector<uint8_t> bytes(static_cast<size_t>(opened.st_size));
    size_t held = 0;
    int error = 0;
    uint8_t piece[65536];
    while (static_cast<int64_t>(held) <= limit) {
        const bool into_bytes = held < bytes.size();
        const ssize_t n = into_bytes ? ::read(fd, bytes.data() + held, bytes.size() - held) : ::read(fd, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (!into_bytes) bytes.insert(bytes.end(), piece, piece + n);
        held += static_cast<size_t>(n);
    }
    ::close(fd);
    if (error != 0) refuse(path, plain_system_reason(error));
    if (static_cast<int64_t>(held) > limit) refuse(path, too_large(static_cast<int64_t>(held), limit));
    bytes.resize(held);
    return bytes;
}

}  // namespace hollomer
