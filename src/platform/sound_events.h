// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the emulated sound devices hand to the host: every FM register write and every MIDI
// message, stamped with the emulated time at which the program made it.
#pragma once

#include <cstdint>
#include <vector>

namespace hollomer {

enum class SoundEventKind : uint8_t {
    opl_register,    // reg, value: one write to the FM chip's first register bank
    midi_message,    // midi: one complete message, status byte first (sysex F0 ... F7 whole)
    midi_stray,      // midi: one data byte that arrived with no status to belong to
};

struct SoundEvent {
    int64_t time_us = 0;             // emulated microseconds since the program started
    SoundEventKind kind = SoundEventKind::opl_register;
    uint8_t reg = 0;
    uint8_t value = 0;
    std::vector<uint8_t> midi;
};

}  // namespace hollomer
