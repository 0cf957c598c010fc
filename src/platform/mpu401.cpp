// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mpu401.h"

namespace hollomer {
namespace {

// Models the interface as a mode flag, a queue of bytes to read and a MIDI parser. Commands change
// the mode and queue acknowledgements; data bytes reach midi_parse_byte only in UART mode. The
// parser keeps its state between calls, so a message may be spread over many writes, and out is
// filled only when the result is not incomplete.
constexpr uint8_t mpu_reset = 0xFF;
constexpr uint8_t mpu_enter_uart = 0x3F;
constexpr uint8_t sysex_start = 0xF0;
constexpr uint8_t sysex_end = 0xF7;
constexpr uint8_t system_reset = 0xFF;

// Data bytes after a status byte; -1 for a system exclusive message.
int data_bytes_after(uint8_t status) {
    // Channel messages are told apart by the high four bits: 0x93 is looked up as 0x90 and needs
    // 2.
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0: return 1;
        case 0xF0: break;
        default: return 2;
    }
    switch (status) {
        case sysex_start: return -1;
        case 0xF1:
        case 0xF3: return 1;
        case 0xF2: return 2;
        default: return 0;   // F4, F5 (undefined), F6 tune request, F7 stray end of exclusive
    }
}

}  // namespace

MidiParse midi_parse_byte(MidiParser& parser, uint8_t byte, std::vector<uint8_t>& out) {
    // Handled first because such a byte may arrive inside another message: 90 3C F8 40 gives F8 at
    // once, then 90 3C 40.
    if (byte >= 0xF8) {
        if (byte == system_reset) {
            parser.running_status = 0;
            parser.pending.clear();
            parser.expected = 0;
        }
        out.assign(1, byte);
        return MidiParse::message;
    }
    if (byte & 0x80) {
        if (parser.expected == -1 && byte == sysex_end) {
            parser.pending.push_back(byte);
            out = std::move(parser.pending);
            // A moved-from vector has no specified content, and an empty pending is what marks the
            // gap between messages.
            parser.pending.clear();
            parser.expected = 0;
            return MidiParse::message;
        }
        // Any other status ends an unfinished message (it is dropped) and starts a new one.
        parser.pending.assign(1, byte);
        parser.expected = data_bytes_after(byte);
        // Only channel statuses can be repeated by omission; F0 to F7 cancel running status.
        parser.running_status = byte < 0xF0 ? byte : 0;
        if (parser.expected == 0) {
            out = std::move(parser.pending);
            parser.pending.clear();
            return MidiParse::message;
        }
        return MidiParse::incomplete;
    }
    if (parser.expected == -1) {
        parser.pending.push_back(byte);
        return MidiParse::incomplete;
    }
    // A data byte between messages reuses the last channel status: after 90 3C 40, the bytes 3E 00
    // give 90 3E 00.
    if (parser.pending.empty()) {
        if (parser.running_status == 0) {
            out.assign(1, byte);
            return MidiParse::stray;
        }
        parser.pending.assign(1, parser.running_status);
        parser.expected = data_bytes_after(parser.running_status);
    }
    parser.pending.push_back(byte);
    if (--parser.expected > 0) return MidiParse::incomplete;
    out = std::move(parser.pending);
    parser.pending.clear();
    return MidiParse::message;
}

void mpu_write_command(Mpu401& mpu, uint8_t command) {
    if (command == mpu_reset) {
        mpu.uart = false;
        // Replaces the queue, so unread bytes are dropped and the acknowledgement is the next byte
        // read.
        mpu.data.assign(1, mpu_ack);
        return;
    }
    if (mpu.uart) return;
    if (command == mpu_enter_uart) mpu.uart = true;
    mpu.data.push_back(mpu_ack);
}

uint8_t mpu_read_status(const Mpu401& mpu) { return mpu.data.empty() ? 0x80 : 0x00; }

uint8_t mpu_read_data(Mpu401& mpu) {
    // An empty queue also reads as 0xFE, so only the status port tells whether an acknowledgement
    // was waiting.
    if (mpu.data.empty()) return mpu_ack;
    uint8_t byte = mpu.data.front();
    mpu.data.pop_front();
    return byte;
}

MidiParse mpu_write_data(Mpu401& mpu, uint8_t byte, std::vector<uint8_t>& out) {
    if (!mpu.uart) return MidiParse::incomplete;
    return midi_parse_byte(mpu.parser, byte, out);
}

}  // namespace hollomer
