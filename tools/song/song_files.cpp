// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_files.h"

#include <stdexcept>

#include "common/source_file.h"
#include "song_fmt.h"
#include "song_text.h"

namespace hollomer {

SongSource load_song_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_source_file(path);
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
