// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Sound Blaster's DSP as far as a card probe sees it: a 1-then-0 write to the reset port
// (base + 6) puts 0xAA into the read-data port (base + 0xA); base + 0xE shows bit 7 while a
// byte waits; base + 0xC takes commands (accepted and ignored) and reads as ready.
#pragma once

#include <cstdint>
#include <deque>

namespace hollomer {

inline constexpr uint8_t sb_dsp_ready_byte = 0xAA;

struct SbDsp {
    bool reset_high = false;
    std::deque<uint8_t> data;
    uint8_t last_read = 0;
};

void sb_dsp_write_reset(SbDsp& dsp, uint8_t value);
uint8_t sb_dsp_read_data(SbDsp& dsp);
uint8_t sb_dsp_read_status(const SbDsp& dsp);

}  // namespace hollomer
