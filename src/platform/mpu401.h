// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MPU-401 MIDI interface: a command/status port (data port + 1) and a data port.
//
// Commands outside UART mode: 0xFF resets, 0x3F enters UART mode, every command is acknowledged
// with 0xFE on the data port. In UART mode only 0xFF (reset, leaving UART mode) is obeyed, and
// every byte written to the data port is a MIDI byte, cut into messages by midi_parse_byte.
// Status port: bit 6 clear (always ready to take a byte), bit 7 clear while a byte waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace hollomer {

inline constexpr uint8_t mpu_ack = 0xFE;

// The MIDI byte stream's parser state: running status and a message being gathered.
struct MidiParser {
    uint8_t running_status = 0;      // 0: none
    std::vector<uint8_t> pending;    // the message so far, status first
    int expected = 0;                // data bytes the pending message needs (-1: sysex)
};

enum class MidiParse : uint8_t { incomplete, message, stray };

// Feed one byte. Gives message when out holds a complete message (status byte first, running
// status filled in), stray when the byte is a data byte with no status (out holds it alone).
// Real-time bytes (0xF8-0xFF) are single-byte messages that leave running status alone, except
// System Reset (0xFF), which clears it.
MidiParse midi_parse_byte(MidiParser& parser, uint8_t byte, std::vector<uint8_t>& out);

struct Mpu401 {
    bool uart = false;
    std::deque<uint8_t> data;        // bytes waiting to be read (acknowledgements)
    MidiParser parser;
};

void mpu_write_command(Mpu401& mpu, uint8_t command);
uint8_t mpu_read_status(const Mpu401& mpu);
uint8_t mpu_read_data(Mpu401& mpu);
// A byte to the data port: in UART mode a MIDI byte, parsed; otherwise ignored.
MidiParse mpu_write_data(Mpu401& mpu, uint8_t byte, std::vector<uint8_t>& out);

}  // namespace hollomer
