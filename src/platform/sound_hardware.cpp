// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_hardware.h"

#include "platform/machine.h"
#include "platform/ports.h"

namespace hollomer {
namespace {

// Decodes port numbers into chip functions and runs each access on the matching chip state. FM
// data writes, and MIDI bytes that finish a message or belong to none, also become time-stamped
// events. The bus gets here through two closures that share ownership of the hardware, so it lives
// as long as they do. An unclaimed port returns false before any state changes, which lets the bus
// ask the next device.
enum class Target { none, opl_address, opl_data, dsp_reset, dsp_data, dsp_write, dsp_status,
                    mpu_data, mpu_command };

// The first match wins if the configured bases overlap. With sb_base 0x220, port 0x228 reaches the
// same FM chip as 0x388.
Target target_of(const SoundHardware& hw, uint16_t port) {
    const uint16_t sb = hw.config.sb_base, mpu = hw.config.mpu_base;
    if (port == adlib_port || port == sb + 8) return Target::opl_address;
    if (port == adlib_port + 1 || port == sb + 9) return Target::opl_data;
    if (port == sb + 6) return Target::dsp_reset;
    if (port == sb + 0xA) return Target::dsp_data;
    if (port == sb + 0xC) return Target::dsp_write;
    if (port == sb + 0xE) return Target::dsp_status;
    if (port == mpu) return Target::mpu_data;
    if (port == mpu + 1) return Target::mpu_command;
    return Target::none;
}

void emit(SoundHardware& hw, SoundEvent&& event) {
    if (hw.sink) hw.sink(std::move(event));
    else hw.events.push_back(std::move(event));
}

}  // namespace

bool sound_hardware_write(SoundHardware& hw, uint16_t port, uint8_t value, int64_t now_us) {
    Target target = target_of(hw, port);
    switch (target) {
        case Target::none: return false;
        case Target::opl_address: opl_chip_write_address(hw.opl, value); break;
        case Target::opl_data: {
            SoundEvent event;
            event.time_us = now_us;
            event.kind = SoundEventKind::opl_register;
            // The data port carries no register number, so it comes from the latch; the program
            // has to write the address first.
            event.reg = hw.opl.address;
            event.value = value;
            opl_chip_write_data(hw.opl, value, now_us);
            // Emitted after the chip has taken the value, so a sink that looks at the chip sees
            // the write applied.
            emit(hw, std::move(event));
            break;
        }
        case Target::dsp_reset: sb_dsp_write_reset(hw.dsp, value); break;
        case Target::mpu_data: {
            std::vector<uint8_t> bytes;
            MidiParse parsed = mpu_write_data(hw.mpu, value, bytes);
            // An incomplete message yields no event, so the stamp is the time of the byte that
            // finished it, not of its first byte.
            if (parsed != MidiParse::incomplete) {
                SoundEvent event;
                event.time_us = now_us;
                event.kind = parsed == MidiParse::message ? SoundEventKind::midi_message
                                                          : SoundEventKind::midi_stray;
                event.midi = std::move(bytes);
                emit(hw, std::move(event));
            }
            break;
        }
        case Target::mpu_command: mpu_write_command(hw.mpu, value); break;
        case Target::dsp_data:
        case Target::dsp_write:
        case Target::dsp_status: break;   // writes there are accepted and have no effect
    }
    // Runs after any event has been emitted, so an observer sees the event before the access that
    // caused it.
    if (hw.on_access) hw.on_access(now_us, true, port, value);
    return true;
}

bool sound_hardware_read(SoundHardware& hw, uint16_t port, uint8_t& value, int64_t now_us) {
    switch (target_of(hw, port)) {
        case Target::none: return false;
        case Target::opl_address: value = opl_chip_read_status(hw.opl, now_us); break;
        // The same value as an unanswered port, but the read is still claimed and reported.
        case Target::opl_data: value = 0xFF; break;
        case Target::dsp_reset: value = 0xFF; break;
        case Target::dsp_data: value = sb_dsp_read_data(hw.dsp); break;
        case Target::dsp_write: value = 0x00; break;     // bit 7 clear: ready for a command
        case Target::dsp_status: value = sb_dsp_read_status(hw.dsp); break;
        case Target::mpu_data: value = mpu_read_data(hw.mpu); break;
        case Target::mpu_command: value = mpu_read_status(hw.mpu); break;
    }
    // A data read can use up a queued byte, so the observer is handed the value already read.
    if (hw.on_access) hw.on_access(now_us, false, port, value);
    return true;
}

void attach_sound_hardware(const std::shared_ptr<SoundHardware>& hardware) {
    PortDevice device;
    device.write = [hardware](uint16_t port, uint8_t value) {
        // The clock is read on each call, after the bus has charged for the access.
        return sound_hardware_write(*hardware, port, value, pc().clock.now_us);
    };
    device.read = [hardware](uint16_t port, uint8_t& value) {
        return sound_hardware_read(*hardware, port, value, pc().clock.now_us);
    };
    attach_device(std::move(device));
}

}  // namespace hollomer
