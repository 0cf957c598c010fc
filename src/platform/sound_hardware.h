// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated sound hardware behind the port bus: the FM chip at 0x388/0x389, a Sound Blaster
// card (its DSP reset/read ports and the same FM chip at base + 8/+9) and an MPU-401.
//
// The devices are pure state machines clocked by the emulated time of each access. Every FM
// register write and every MIDI message goes to `sink` with its time stamp (or, without a sink,
// into `events`, which the owner drains); every access to a port the hardware answers goes to
// `on_access` when set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/mpu401.h"
#include "platform/opl_chip.h"
#include "platform/sb_dsp.h"
#include "platform/sound_events.h"

namespace hollomer {

inline constexpr uint16_t adlib_port = 0x388;

struct SoundHardwareConfig {
    uint16_t sb_base = 0x220;
    uint16_t mpu_base = 0x330;
};

struct SoundHardware {
    SoundHardwareConfig config;
    OplChip opl;
    SbDsp dsp;
    Mpu401 mpu;
    std::vector<SoundEvent> events;
    std::function<void(SoundEvent&&)> sink;
    std::function<void(int64_t time_us, bool is_out, uint16_t port, uint8_t value)> on_access;
};

// Put the hardware on the run-wide machine's port bus (after reset_machine).
void attach_sound_hardware(const std::shared_ptr<SoundHardware>& hardware);

// The port accesses themselves (what the bus calls); true when the hardware answers the port.
bool sound_hardware_write(SoundHardware& hw, uint16_t port, uint8_t value, int64_t now_us);
bool sound_hardware_read(SoundHardware& hw, uint16_t port, uint8_t& value, int64_t now_us);

}  // namespace hollomer
