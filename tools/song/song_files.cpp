#include "song_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "song_fmt.h"
#include "song_text.h"

namespace hollomer {

std::vector<uint8_t> read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
