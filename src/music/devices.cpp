// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM chip and MPU-401 by direct port access, and the Sound Blaster base probe.
#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/ports.h"

namespace hollomer {
namespace {

// Drives the music device through the port in the run options and the port after it. music_init
// sets up the chosen device; opl_write and midi_out then carry the single writes, and
// music_silence uses them to end the notes. The semitone table stays zero until the FM setup
// succeeds, so music_init has to come before FM notes. probe_sb_base ignores the options and
// searches a range of ports itself.
constexpr int reads_after_address = 6;
constexpr int reads_after_data = 35;
constexpr int timer_wait_reads = 150;
constexpr std::array<uint16_t, 12> semitone_fnums = {0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5,
                                                     0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE};

uint16_t device_port() { return run_state().options.output_port; }
MusicOutputKind output_kind() { return run_state().options.output_kind; }

void read_status(uint16_t port, int times) {
    for (int i = 0; i < times; ++i) static_cast<void>(port_in(port));
}

int16_t init_fm_chip() {
    const uint16_t port = device_port();
    opl_write(0x04, 0x60);                   // mask both timers
    opl_write(0x04, 0x80);                   // reset the flags
    uint8_t first = port_in(port);
    opl_write(0x02, 0xFF);                   // timer 1 count 255: one 80 us step
    opl_write(0x04, 0x21);                   // start timer 1, timer 2 masked
    // The values read are dropped; the reads only pass the time timer 1 needs to expire.
    read_status(port, timer_wait_reads);
    uint8_t second = port_in(port);
    opl_write(0x04, 0x60);
    opl_write(0x04, 0x80);
    // The top three status bits must be clear after the reset and 110 after the timer ran: 0x00
    // then 0xC0 passes. A failure returns before the registers are cleared or the table is filled.
    if ((first & 0xE0) != 0 || (second & 0xE0) != 0xC0) return 0;
    for (int reg = 0x00; reg <= 0xF5; ++reg) opl_write(reg, 0);
    fnum_table() = semitone_fnums;
    return -1;
}

int16_t init_mpu401() {
    const uint16_t port = device_port();
    // 0x01, 0x00, 0xFF (reset), 0xFE ... 0x3F (UART mode) ... 0x03, 0x02.
    for (int i = 255; i >= 0; --i) port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(i + 2));
    port_out(port, 0xFF);
    port_out(port, 0x3F);
    return -1;
}

}  // namespace

std::array<uint16_t, 12>& fnum_table() {
    static std::array<uint16_t, 12> table{};
    return table;
}

int16_t music_init() {
    switch (output_kind()) {
        case MusicOutputKind::fm_chip: return init_fm_chip();
        case MusicOutputKind::mpu401: return init_mpu401();
        case MusicOutputKind::none: break;
    }
    // No output counts as ready too, so 0 only ever means a failed FM detection.
    return -1;
}

// The chip needs time to take in each write, longer after data than after the address; the status
// reads supply it.
void opl_write(int reg, int value) {
    const uint16_t port = device_port();
    port_out(port, static_cast<uint8_t>(reg));
    read_status(port, reads_after_address);
    port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value));
    read_status(port, reads_after_data);
}

void midi_out(int value) { port_out(device_port(), static_cast<uint8_t>(value)); }

void music_silence() {
    switch (output_kind()) {
        case MusicOutputKind::fm_chip:
            for (int c = 0; c < 8; ++c) {
                opl_write(0xA0 + c, 0);
                // Clears the key-on bit, 0x20, that play_fm_cell sets in this register.
                opl_write(0xB0 + c, 0);
            }
            break;
        case MusicOutputKind::mpu401:
            // Sends a note-off for every note on every channel, so it needs no record of what is
            // sounding: 16 x 128 x 3 = 6144 bytes.
            for (int c = 0; c < 16; ++c)
                for (int n = 0; n < 128; ++n) {
                    midi_out(0x80 + c);
                    midi_out(n);
                    midi_out(0);
                }
            break;
        case MusicOutputKind::none: break;
    }
}

// Pulses reset at each base and polls for the 0xAA answer; the lowest base that answers wins. The
// fallback 0x220 looks the same to the caller as a card found there.
uint16_t probe_sb_base() {
    for (uint16_t base = 0x200; base <= 0x2F0; base = static_cast<uint16_t>(base + 0x10)) {
        port_out(static_cast<uint16_t>(base + 6), 1);
        port_out(static_cast<uint16_t>(base + 6), 0);
        for (int32_t attempt = 1; attempt <= 65535; ++attempt)
            if (port_in(static_cast<uint16_t>(base + 0x0A)) == 0xAA) return base;
    }
    return 0x220;
}

}  // namespace hollomer
