// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny song files ("*.FMT") built in the tests: instruments, order list, patterns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::testing {

struct FmtInstrument {
    std::string name = "PIANO   ";               // up to 8 bytes, written as given, NUL padded
    std::array<uint8_t, 11> regs{};
};

struct FmtPattern {
    uint8_t slot = 0;
    std::array<std::vector<uint8_t>, 8> streams;  // raw channel streams (cells and skips)
};

struct FmtSong {
    std::array<FmtInstrument, 8> instruments;
    uint8_t last_row = 63;                        // R
    std::vector<uint8_t> order_list = {0};
    std::vector<uint8_t> order_ticks = {3};
    std::vector<FmtPattern> patterns;
};

std::vector<uint8_t> build_fmt(const FmtSong& song);

// A channel stream for the given cells of rows 0..R (missing rows are 0): written cells as
// they are, runs of 0 as skips.
std::vector<uint8_t> encode_channel(const std::vector<uint8_t>& cells, int last_row);

// A pure sine voice: carrier at full level, modulator silent, sustained until key-off.
FmtInstrument sine_instrument(const std::string& name = "SINE    ");

}  // namespace hollomer::testing
