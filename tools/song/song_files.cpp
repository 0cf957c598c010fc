// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "platform/system_reason.h"
#include "song_fmt.h"
#include "song_text.h"

namespace hollomer {

std::vector<uint8_t> read_file_bytes(const std::string& path) {
    // Read by descriptor so that a failure names the system's reason ("no such file or
    // directory", "it is a directory") in the one line the tools print.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path + ": " + plain_system_reason(errno));
    std::vector<uint8_t> bytes;
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (error == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (error != 0) throw std::runtime_error("cannot read " + path + ": " + plain_system_reason(error));
    return bytes;
}

void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

SongSource load_song_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    try {
        if (path.size() >= 5 && path.substr(path.size() - 5) == ".song") {
            SongSource song = parse_song_text(std::string(bytes.begin(), bytes.end()));
            // The renderings index the player's slots: refuse what the player could not hold.
            if (const std::string problem = check_song(song); !problem.empty())
                throw std::runtime_error(problem);
            return song;
        }
        return decompile_fmt(bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

}  // namespace hollomer
