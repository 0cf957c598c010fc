// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sb_dsp.h"

namespace hollomer {

// Plays the card's reset handshake: a write with bit 0 set arms it, and the next one with bit 0
// clear replaces whatever was queued with the single ready byte.
void sb_dsp_write_reset(SbDsp& dsp, uint8_t value) {
    if (value & 1) {
        dsp.reset_high = true;
    } else if (dsp.reset_high) {
        dsp.reset_high = false;
        dsp.data.assign(1, sb_dsp_ready_byte);
    }
}

uint8_t sb_dsp_read_data(SbDsp& dsp) {
    if (!dsp.data.empty()) {
        dsp.last_read = dsp.data.front();
        dsp.data.pop_front();
    }
    // With nothing queued, the previous byte repeats.
    return dsp.last_read;
}

uint8_t sb_dsp_read_status(const SbDsp& dsp) { return dsp.data.empty() ? 0x00 : 0x80; }

}  // namespace hollomer
