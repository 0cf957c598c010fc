// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system_reason.h"

namespace hollomer {
namespace {

// Reads files from one directory, shared by the whole process, through a stdio stream with 1-based
// positions. dos_open readies the stream, dos_seek merely records where to read next, and dos_read
// moves the stream if it stands elsewhere. The byte, word and dword readers all go through
// dos_read, so they share its zero filling and its position rule.
std::string& directory_setting() {
    static std::string directory = ".";
    return directory;
}

std::string path_of(const std::string& name) {
    const std::string& dir = directory_setting();
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

void set_dos_directory(const std::string& directory) { directory_setting() = directory; }

bool dos_open(DosFile& file, const std::string& name, std::string& error) {
    // Releases the stream of an earlier open and resets length and position, so a failed open
    // leaves a file that reads as empty.
    dos_close(file);
    file.path = path_of(name);
    file.created = false;
    file.missing = false;
    int fd = ::open(file.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes a dangling link fail with EEXIST instead of creating its target. In a
        // directory that cannot be written this fails with EACCES, the read-only attempt below
        // then fails with ENOENT, and so missing becomes true.
        fd = ::open(file.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) file.created = true;
        // Not there, yet not creatable because the name is taken: a symbolic link to nothing.
        if (fd < 0 && errno == EEXIST) {
            error = "it is a symbolic link to a file that does not exist";
            return false;
        }
    }
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);  // an installed, read-only archive
    if (fd < 0) {
        file.missing = errno == ENOENT;
        error = plain_system_reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return false;
    }
    // From here the stream owns fd and fclose closes it; if fdopen fails, fd must still be closed
    // by hand.
    file.handle = ::fdopen(fd, "rb");
    if (!file.handle) {
        error = plain_system_reason(errno);
        ::close(fd);
        return false;
    }
    file.length = st.st_size;
    file.position = 1;
    file.bad_position = false;
    file.handle_position = 1;
    return true;
}

void dos_close(DosFile& file) {
    if (file.handle) std::fclose(file.handle);
    file.handle = nullptr;
    file.length = 0;
    file.position = 1;
    file.bad_position = false;
    file.handle_position = -1;
}

bool dos_delete(const std::string& name) { return ::unlink(path_of(name).c_str()) == 0; }

void dos_seek(DosFile& file, int64_t position) {
    file.position = position;
    file.bad_position = position < 1;
}

int64_t dos_read(DosFile& file, std::span<uint8_t> out) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    // The starting place is kept because position moves on before the early returns, which must
    // advance it too.
    const int64_t first = file.position;
    file.position += static_cast<int64_t>(out.size());
    if (file.bad_position || !file.handle || first > file.length) return 0;
    // With length 10, position 8 and 4 bytes asked for, 3 are available; the fourth stays 0 and
    // position becomes 12.
    int64_t available = std::min<int64_t>(static_cast<int64_t>(out.size()), file.length - first + 1);
    // Reads that follow on from each other skip the fseek and keep using the stream's buffer.
    if (file.handle_position != first) {
        if (std::fseek(file.handle, static_cast<long>(first - 1), SEEK_SET) != 0) {
            file.handle_position = -1;
            return 0;
        }
    }
    auto got = static_cast<int64_t>(std::fread(out.data(), 1, static_cast<size_t>(available), file.handle));
    // After a short read the stream's place is not relied on; -1 forces a seek before the next
    // read.
    file.handle_position = got == available ? first + got : -1;
    return got;
}

uint8_t dos_read_byte(DosFile& file) {
    uint8_t b = 0;
    dos_read(file, std::span<uint8_t>(&b, 1));
    return b;
}

int16_t dos_read_word(DosFile& file) {
    uint8_t b[2];
    dos_read(file, b);
    // Bytes FF FF give -1, as the value wraps into 16 signed bits.
    return static_cast<int16_t>(b[0] | b[1] << 8);
}

int32_t dos_read_dword(DosFile& file) {
    uint8_t b[4];
    dos_read(file, b);
    // Each byte is made unsigned first, so that shifting the top one by 24 does not reach the sign
    // bit of an int.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

bool dos_at_end(const DosFile& file) { return !file.handle || file.position > file.length; }

}  // namespace hollomer
