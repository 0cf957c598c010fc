// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fmt_builder.h"

namespace hollomer::testing {

// Builds small song files byte by byte for tests, together with the packed channel streams and the
// plain sine voice that go into them. build_fmt lays the parts down in fixed order: 63 filler
// bytes, eight instruments of 19 bytes, three limit bytes, order list, order ticks, pattern slots,
// then streams. It copies the streams unchanged, so a caller packs rows with encode_channel first
// or supplies raw bytes.
std::vector<uint8_t> build_fmt(const FmtSong& song) {
    std::vector<uint8_t> out(63, 0x2E);
    for (const auto& instrument : song.instruments) {
        std::string name = instrument.name;
        name.resize(8, '\0');
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), instrument.regs.begin(), instrument.regs.end());
    }
    out.push_back(song.last_row);
    // Stored as the last index, not the count: three orders give 2.
    out.push_back(static_cast<uint8_t>(song.order_list.size() - 1));
    out.push_back(static_cast<uint8_t>(song.patterns.empty() ? 0 : song.patterns.size() - 1));
    out.insert(out.end(), song.order_list.begin(), song.order_list.end());
    out.insert(out.end(), song.order_ticks.begin(), song.order_ticks.end());
    for (const auto& p : song.patterns) out.push_back(p.slot);
    for (const auto& p : song.patterns)
        for (const auto& stream : p.streams) out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

std::vector<uint8_t> encode_channel(const std::vector<uint8_t>& cells, int last_row) {
    std::vector<uint8_t> out;
    int r = 0;
    while (r <= last_row) {
        uint8_t cell = r < static_cast<int>(cells.size()) ? cells[r] : 0;
        if (cell != 0) {
            out.push_back(cell);
            ++r;
            continue;
        }
        int run = 0;
        while (r + run <= last_row && run < 128 &&
               (r + run >= static_cast<int>(cells.size()) || cells[r + run] == 0))
            ++run;
        // The high bit marks a skip and the low seven bits hold its length minus one, hence the
        // limit of 128. Cells {5} with last_row 4 become 05 83.
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        r += run;
    }
    return out;
}

FmtInstrument sine_instrument(const std::string& name) {
    FmtInstrument i;
    i.name = name;
    // 20/23: sustain on, multiplier 1; 40/43: modulator silent, carrier loudest;
    // 60/63: fastest attack, no decay; 80/83: sustain at full level, fastest release;
    // E0/E3: sine; C0: feedback 0, operators added.
    i.regs = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F, 0x00, 0x00, 0x01};
    return i;
}

}  // namespace hollomer::testing
