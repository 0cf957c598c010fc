// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM synthesizer chip's port face (OPL2, or an OPL3's first register bank): the address
// latch, the data writes, and the status register with the two timers, clocked by emulated time.
// The sound itself is made in the host from the register writes.
//
// Timers: register 2 (timer 1, 80 us steps) and register 3 (timer 2, 320 us steps) hold the
// start count; a timer overflows after (256 - count) steps, sets its flag unless masked, reloads
// and counts on. Register 4: bit 0 starts timer 1, bit 1 timer 2, bit 5 masks timer 2, bit 6
// masks timer 1; a write with bit 7 set clears the flags, masks and start bits.
// Status: bit 7 when any flag is set, bit 6 timer 1's flag, bit 5 timer 2's flag.
#pragma once

#include <array>
#include <cstdint>

namespace hollomer {

inline constexpr int64_t opl_timer1_step_us = 80;
inline constexpr int64_t opl_timer2_step_us = 320;

struct OplTimer {
    bool running = false;
    int64_t next_overflow_us = 0;
};

struct OplChip {
    uint8_t address = 0;
    std::array<uint8_t, 256> registers{};
    uint8_t control = 0;          // register 4 without bit 7
    uint8_t flags = 0;            // 0x40 timer 1, 0x20 timer 2
    OplTimer timer1;
    OplTimer timer2;
};

void opl_chip_write_address(OplChip& chip, uint8_t value);
// A write to the data port: the latched register takes the value.
void opl_chip_write_data(OplChip& chip, uint8_t value, int64_t now_us);
uint8_t opl_chip_read_status(OplChip& chip, int64_t now_us);

}  // namespace hollomer
