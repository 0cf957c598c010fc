// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_fmt.h"

#include <stdexcept>

#include "resources/printable_name.h"

namespace hollomer {

namespace {

constexpr size_t name_size = 8;

std::string padded_name(const std::string& name) {
    std::string s = name.substr(0, name_size);
    s.resize(name_size, ' ');
    return s;
}

// One channel of one pattern: cells below 0x80 as they are, empty runs as skips.
void write_channel_stream(const StoredPattern& p, int channel, std::vector<uint8_t>& out) {
    // Cells must be below 0x80, which check_song ensures, because a set high bit marks a skip
    // byte. An entirely empty channel of 64 rows becomes the single byte 0xBF.
    const int rows = static_cast<int>(p.cells.size());
    int r = 0;
    while (r < rows) {
        const uint8_t cell = p.cells[r][channel];
        if (cell != 0) {
            out.push_back(cell);
            ++r;
            continue;
        }
        int run = 0;
        while (r + run < rows && p.cells[r + run][channel] == 0 && run < 128) ++run;
        // The run is at least 1 here, so the loop moves on. 200 empty rows take two bytes: 0xFF
        // for 128 and 0xC7 for the other 72.
        out.push_back(static_cast<uint8_t>(0x80 + run - 1));
        r += run;
    }
}

struct Reader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    uint8_t next() {
        // Every read comes through here, so a truncated file ends in an exception wherever it
        // breaks off.
        if (pos >= bytes.size()) throw std::runtime_error("song file ends early, at byte " +
                                                          std::to_string(pos));
        return bytes[pos++];
    }
};

}  // namespace

std::string check_song(const SongSource& song) {
    if (song.prefix.size() != song_prefix_size) return "the prefix must be 63 bytes";
    if (song.last_row < 0 || song.last_row > 255) return "rows must be 1 to 256";
    if (song.order.empty() || song.order.size() > 256) return "the order list needs 1 to 256 entries";
    if (song.patterns.empty() || song.patterns.size() > 256) return "1 to 256 stored patterns needed";
    // Must follow the last_row check, since the limit divides by last_row + 1.
    const int highest = song_highest_slot(song.last_row);
    for (const StoredPattern& p : song.patterns) {
        if (p.slot < 0 || p.slot > highest)
            return "pattern slot " + std::to_string(p.slot) + " is above the highest slot " +
                   std::to_string(highest);
        if (p.cells.size() != static_cast<size_t>(song.last_row + 1))
            return "pattern " + std::to_string(p.slot) + " has the wrong number of rows";
        for (const auto& row : p.cells)
            for (uint8_t cell : row)
                if (cell >= 0x80) return "a cell value must be below 0x80";
    }
    for (size_t i = 0; i < song.order.size(); ++i) {
        const OrderEntry& e = song.order[i];
        if (e.slot < 0 || e.slot > highest)
            return "order entry " + std::to_string(i) + " plays slot " + std::to_string(e.slot) +
                   ", above the highest slot " + std::to_string(highest);
        if (e.ticks < 0 || e.ticks > 255)
            return "order entry " + std::to_string(i) + " needs a row duration of 0-255 ticks";
    }
    for (const SongInstrument& in : song.instruments)
        if (in.name.size() > name_size) return "instrument name longer than 8: " + printable_name(in.name);
    return {};
}

std::vector<uint8_t> compile_fmt(const SongSource& song) {
    if (const std::string problem = check_song(song); !problem.empty())
        throw std::runtime_error(problem);
    std::vector<uint8_t> out(song.prefix);
    for (const SongInstrument& in : song.instruments) {
        for (char c : padded_name(in.name)) out.push_back(static_cast<uint8_t>(c));
        for (uint8_t b : pack_instrument(in)) out.push_back(b);
    }
    out.push_back(static_cast<uint8_t>(song.last_row));
    // Counts are stored less one, so that 256 fits in a byte; an empty list has no coding, which
    // is why check_song refuses it.
    out.push_back(static_cast<uint8_t>(song.order.size() - 1));
    out.push_back(static_cast<uint8_t>(song.patterns.size() - 1));
    for (const OrderEntry& e : song.order) out.push_back(static_cast<uint8_t>(e.slot));
    for (const OrderEntry& e : song.order) out.push_back(static_cast<uint8_t>(e.ticks));
    for (const StoredPattern& p : song.patterns) out.push_back(static_cast<uint8_t>(p.slot));
    // The streams follow in the order of the slot list just written, which is how the reader
    // matches them to their patterns.
    for (const StoredPattern& p : song.patterns)
        for (int c = 0; c < fmt_channels; ++c) write_channel_stream(p, c, out);
    out.insert(out.end(), song.trailer.begin(), song.trailer.end());
    return out;
}

SongSource decompile_fmt(std::span<const uint8_t> bytes) {
    Reader in{bytes};
    SongSource song;
    for (size_t i = 0; i < song_prefix_size; ++i) song.prefix.push_back(in.next());
    for (SongInstrument& instrument : song.instruments) {
        std::string name;
        for (size_t i = 0; i < name_size; ++i) {
            const uint8_t b = in.next();
            // A NUL in a name is read as a space, so a recompiled file has a space there.
            name.push_back(b == 0 ? ' ' : static_cast<char>(b));
        }
        std::array<uint8_t, 11> regs{};
        for (uint8_t& r : regs) r = in.next();
        instrument = unpack_instrument(name, regs);
    }
    song.last_row = in.next();
    const int order_count = in.next() + 1;
    const int pattern_count = in.next() + 1;
    song.order.resize(order_count);
    // All slots come before all durations in the file, so these two loops cannot be merged.
    for (OrderEntry& e : song.order) e.slot = in.next();
    for (OrderEntry& e : song.order) e.ticks = in.next();
    song.patterns.resize(pattern_count);
    for (StoredPattern& p : song.patterns) {
        p.slot = in.next();
        // Cells start out empty, so a skip byte below only has to advance the row.
        p.cells.assign(song.last_row + 1, {});
    }
    for (StoredPattern& p : song.patterns) {
        for (int c = 0; c < fmt_channels; ++c) {
            int r = 0;
            // A channel's stream ends when its rows are covered, and the next channel starts at
            // the following byte. Skip byte 0x83 moves on four rows; a skip past the last row
            // simply ends the stream.
            while (r <= song.last_row) {
                const uint8_t v = in.next();
                if (v & 0x80) {
                    r += (v & 0x7F) + 1;
                } else {
                    p.cells[r][c] = v;
                    ++r;
                }
            }
        }
    }
    // Whatever follows the last stream is kept as it is, so that compile_fmt can write it back.
    song.trailer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.pos), bytes.end());
    // The bytes can still name a slot beyond the player's limit, for example 65 with 64-row
    // patterns.
    if (const std::string problem = check_song(song); !problem.empty())
        throw std::runtime_error(problem);
    return song;
}

}  // namespace hollomer
