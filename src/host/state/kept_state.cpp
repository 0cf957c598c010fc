// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/state/kept_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "host/output_file.h"

namespace hollomer {
namespace {

constexpr std::string_view volume_name = "volume";
// Far more than the program ever writes; a larger file is none of its own.
constexpr size_t largest_file = 64 * 1024;
constexpr std::string_view heading = "# What hollomer keeps between runs (it writes this file itself).\n";

struct Line {
    std::string_view text;
    std::string_view name, value;         // empty name: a comment or a blank line
};

std::vector<Line> lines_of(std::string_view text, std::string& fault) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        Line l{line, {}, {}};
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') {
            const size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq == 0) {
                if (fault.empty()) fault = "line " + std::to_string(number) + " is no NAME=VALUE";
            } else {
                l.name = line.substr(0, eq);
                l.value = line.substr(eq + 1);
            }
        }
        lines.push_back(l);
    }
    return lines;
}

std::optional<int> volume_value(std::string_view value) {
    int v = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc{} || end != value.data() + value.size() || v < 0 || v > 100) return std::nullopt;
    return v;
}

std::string errno_words() { return std::strerror(errno); }

// The file's text; false when there is none (fault says why, unless it is simply missing).
bool read_state_file(const std::string& path, std::string& text, std::string& fault) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) fault = "cannot read " + path + ": " + errno_words();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fault = "cannot read " + path + ": it is no plain file";
        ::close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fault = "cannot read " + path + ": " + errno_words();
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > largest_file) break;
    }
    ::close(fd);
    return fault.empty();
}

}  // namespace

KeptStateReading read_kept_state(std::string_view text) {
    KeptStateReading reading;
    if (text.size() > largest_file) {
        reading.fault = "it is larger than any the program writes";
        return reading;
    }
    const std::vector<Line> lines = lines_of(text, reading.fault);
    for (const Line& line : lines) {
        if (line.name != volume_name) continue;
        reading.state.volume = volume_value(line.value);
        if (!reading.state.volume && reading.fault.empty())
            reading.fault = "its volume '" + std::string(line.value) + "' is not 0 to 100";
    }
    if (!reading.fault.empty()) reading.state = {};
    return reading;
}

std::string with_kept_state(std::string_view text, const KeptState& state) {
    std::string fault;
    const std::vector<Line> lines = lines_of(text, fault);
    std::string out;
    bool volume_written = false;
    const std::string volume_line = state.volume ? std::string(volume_name) + "=" + std::to_string(*state.volume) : "";
    for (const Line& line : lines) {
        if (line.name == volume_name) {
            if (!volume_written && !volume_line.empty()) out += volume_line + "\n";
            volume_written = true;
            continue;
        }
        out += std::string(line.text) + "\n";
    }
    if (out.empty()) out = heading;
    if (!volume_written && !volume_line.empty()) out += volume_line + "\n";
    return out;
}

std::string kept_state_path() {
    // A relative XDG_STATE_HOME is ignored, as XDG-aware programs do: it would name a
    // different place from every directory the program is started in.
    const char* state_home = std::getenv("XDG_STATE_HOME");
    if (state_home && state_home[0] == '/') return std::string(state_home) + "/hollomer/state";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/hollomer/state";
    return "";
}

KeptStateReading load_kept_state(const std::string& path) {
    KeptStateReading reading;
    std::string text;
    if (!read_state_file(path, text, reading.fault)) return reading;
    reading = read_kept_state(text);
    if (!reading.fault.empty()) reading.fault = "ignoring " + path + ": " + reading.fault;
    return reading;
}

std::string save_kept_state(const std::string& path, const KeptState& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return "cannot keep the volume in " + path + ": " + ec.message();
    // What is there now, with the lines of other versions of the program kept. A file that
    // cannot be read, or is none of the program's, is left alone.
    std::string text, fault;
    const bool there = read_state_file(path, text, fault);
    if (!fault.empty()) return "cannot keep the volume: " + fault;
    if (there && !read_kept_state(text).fault.empty()) return "";
    // As every output: a link stays a link, a read-only file is not replaced.
    OutputFile out;
    std::string error;
    const std::string next = with_kept_state(text, state);
    if (!out.open(path, error) ||
        !write_output_bytes(out, std::span(reinterpret_cast<const uint8_t*>(next.data()), next.size()), error))
        return "cannot keep the volume: " + error;
    return "";
}

}  // namespace hollomer
