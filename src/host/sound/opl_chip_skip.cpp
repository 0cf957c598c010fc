// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/opl_chip_skip.h"

namespace hollomer {

void opl_chip_skip(opl3_chip& c, int64_t from, int64_t end) {
    // Each generated sample steps the noise register and the 16-bit timer; the tremolo
    // position moves every 64 timer steps (210 positions, a triangle), vibrato every 1,024
    // (8 positions). All of them count from the reset at sample 0.
    for (int64_t i = from; i < end; ++i) {
        if (c.noise & 1) c.noise ^= 0x800302;
        c.noise >>= 1;
    }
    c.timer = static_cast<Bit16u>(end & 0xFFFF);
    c.tremolopos = static_cast<Bit8u>((end / 64) % 210);
    c.tremolo = static_cast<Bit8u>((c.tremolopos < 105 ? c.tremolopos : 210 - c.tremolopos) >> c.tremoloshift);
    c.vibpos = static_cast<Bit8u>((end / 1024) & 7);
    c.writebuf_samplecnt = static_cast<Bit64u>(end);
}

}  // namespace hollomer
