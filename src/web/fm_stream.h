// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM chip's sound for the browser: Nuked OPL3 at the chip's own rate (49,716 Hz, which a Web
// Audio context plays as it is), through the sound card's DC-blocking output coupling, as
// interleaved stereo floats.
#pragma once

#include <cstdint>
#include <vector>

#include "host/sound/fm_output.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace hollomer {

struct FmWrite {
    int64_t time_us = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
};

struct FmStream {
    opl3_chip chip{};
    int64_t chip_samples = 0;
    std::vector<int16_t> chip_output;   // the chip's own samples (left, right), not yet taken
    std::vector<float> output;          // what is heard (left, right), not yet taken
    DcBlocker dc_blocker;
    bool catching_up = false;           // a seek plays the run again: writes are kept, unheard
    std::vector<FmWrite> kept;
};

// The chip at reset, nothing made yet.
void fm_reset(FmStream& s);

// Make the chip's samples up to (not including) sample index `end`.
void fm_render_to(FmStream& s, int64_t end);

// One write to the chip's first register bank at time_us: while catching up it is kept,
// otherwise the chip makes its samples up to then and takes it.
void fm_write_at(FmStream& s, int64_t time_us, uint8_t reg, uint8_t value);

// A seek has arrived at now_us: the kept writes reach the chip, which moves through the time
// before without making its samples (opl_chip_skip) and makes, unheard, only the last
// catch_up_settle_us, so that the notes sounding now have their level. Heard from now on.
void fm_caught_up(FmStream& s, int64_t now_us);

}  // namespace hollomer
