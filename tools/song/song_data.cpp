// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_data.h"

#include <algorithm>

namespace hollomer {

// Converts instruments between named operator fields and the eleven register bytes the song file
// stores, and works out the highest pattern slot for a given row count. The pack functions mask
// each field to its width and the unpack function splits the same bits again, so values within
// range survive the round trip. The slot limit shrinks as patterns grow, for example 64 at 64
// rows, and is capped at 256. last_row must not be -1, which would divide by zero.
int song_highest_slot(int last_row) {
    return std::min(4096 / (last_row + 1), 256);
}

namespace {

// The masks keep an oversized value from spilling into its neighbours' bits: eg_sustain 1 with
// multiplier 2 packs to 0x22.
uint8_t pack_20(const OperatorFields& op) {
    return static_cast<uint8_t>((op.tremolo & 1) << 7 | (op.vibrato & 1) << 6 |
                                (op.eg_sustain & 1) << 5 | (op.ksr & 1) << 4 |
                                (op.multiplier & 15));
}
uint8_t pack_40(const OperatorFields& op) {
    return static_cast<uint8_t>((op.ksl & 3) << 6 | (op.level & 63));
}
uint8_t pack_60(const OperatorFields& op) {
    return static_cast<uint8_t>((op.attack & 15) << 4 | (op.decay & 15));
}
uint8_t pack_80(const OperatorFields& op) {
    return static_cast<uint8_t>((op.sustain & 15) << 4 | (op.release & 15));
}

OperatorFields unpack_operator(uint8_t r20, uint8_t r40, uint8_t r60, uint8_t r80, uint8_t re0) {
    OperatorFields op;
    op.tremolo = r20 >> 7 & 1;
    op.vibrato = r20 >> 6 & 1;
    op.eg_sustain = r20 >> 5 & 1;
    op.ksr = r20 >> 4 & 1;
    op.multiplier = r20 & 15;
    op.ksl = r40 >> 6;
    op.level = r40 & 63;
    op.attack = r60 >> 4;
    op.decay = r60 & 15;
    op.sustain = r80 >> 4;
    op.release = r80 & 15;
    op.waveform = re0;
    return op;
}

}  // namespace

// Modulator and carrier bytes alternate, so unpack_instrument reads the modulator at even indices
// and the carrier at odd ones.
std::array<uint8_t, 11> pack_instrument(const SongInstrument& in) {
    const OperatorFields& m = in.modulator;
    const OperatorFields& c = in.carrier;
    return {pack_20(m), pack_20(c), pack_40(m), pack_40(c), pack_60(m), pack_60(c),
            pack_80(m), pack_80(c), static_cast<uint8_t>(m.waveform),
            static_cast<uint8_t>(c.waveform),
            static_cast<uint8_t>((in.c0_high & 15) << 4 | (in.feedback & 7) << 1 |
                                 (in.connection & 1))};
}

SongInstrument unpack_instrument(const std::string& name, const std::array<uint8_t, 11>& r) {
    SongInstrument in;
    in.name = name;
    in.modulator = unpack_operator(r[0], r[2], r[4], r[6], r[8]);
    in.carrier = unpack_operator(r[1], r[3], r[5], r[7], r[9]);
    in.feedback = r[10] >> 1 & 7;
    in.connection = r[10] & 1;
    in.c0_high = r[10] >> 4;
    return in;
}

}  // namespace hollomer
