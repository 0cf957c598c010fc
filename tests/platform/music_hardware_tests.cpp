// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated sound hardware on its own: the FM chip's timers and status, the MIDI byte parser.
#include <gtest/gtest.h>

#include "platform/mpu401.h"
#include "platform/opl_chip.h"

namespace hollomer {
namespace {

// Checks the FM chip's timers and the MIDI interface purely as state objects, by feeding them
// scripted bytes and comparing what comes back. A chip register takes two writes, first its number
// to the address port and then its value to the data port, so the order here matters. Time is an
// argument in microseconds, which lets a case stop one microsecond short of an overflow. The MIDI
// side is tested first as a bare byte parser and then behind the interface, whose mode decides
// whether data bytes reach that parser.
void write_reg(OplChip& chip, uint8_t reg, uint8_t value, int64_t now) {
    opl_chip_write_address(chip, reg);
    opl_chip_write_data(chip, value, now);
}

// Timers count up from their preset, so an overflow takes 256 minus the preset in steps of 80 us
// for timer 1 and 320 us for timer 2. Status 0xC0 is 0x80 plus timer 1's 0x40, 0xA0 is 0x80 plus
// timer 2's 0x20, and both timers together give 0xE0.
TEST(OplChip, TimersSetAndClearTheStatusFlags) {
    // Registers 2 and 3 hold the presets of timers 1 and 2, and register 4 starts, masks and
    // resets them.
    struct Step { uint8_t reg; uint8_t value; int64_t at; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int64_t read_at;
        uint8_t status;
    };
    // With preset 255 started at 10, one step ends at 10 + 80 = 90, so a read at 89 is still
    // clear. In the last case preset 0xFE needs two steps, 160 us; restarted at 170 it is due at
    // 330, so 329 reads clear.
    const std::vector<Case> cases = {
        {"at reset", {}, 0, 0x00},
        {"timer 1 count 255, one step not yet gone", {{2, 0xFF, 0}, {4, 0x21, 10}}, 89, 0x00},
        {"timer 1 count 255 after 80 us", {{2, 0xFF, 0}, {4, 0x21, 10}}, 90, 0xC0},
        {"timer 1 count 0 takes 256 steps", {{2, 0x00, 0}, {4, 0x01, 0}}, 256 * 80 - 1, 0x00},
        {"timer 1 count 0 after 256 steps", {{2, 0x00, 0}, {4, 0x01, 0}}, 256 * 80, 0xC0},
        {"timer 1 masked", {{2, 0xFF, 0}, {4, 0x41, 0}}, 1000, 0x00},
        {"timer 2 count 255 in 320 us steps", {{3, 0xFF, 0}, {4, 0x02, 0}}, 319, 0x00},
        {"timer 2 after 320 us", {{3, 0xFF, 0}, {4, 0x02, 0}}, 320, 0xA0},
        {"timer 2 masked", {{3, 0xFF, 0}, {4, 0x22, 0}}, 1000, 0x00},
        {"both timers", {{2, 0xFF, 0}, {3, 0xFF, 0}, {4, 0x03, 0}}, 400, 0xE0},
        {"0x80 resets the flags", {{2, 0xFF, 0}, {4, 0x21, 0}, {4, 0x80, 200}}, 201, 0x00},
        {"0x80 stops the timers", {{2, 0xFF, 0}, {4, 0x21, 0}, {4, 0x80, 200}}, 5000, 0x00},
        {"a stopped timer keeps its flag", {{2, 0xFF, 0}, {4, 0x01, 0}, {4, 0x00, 100}}, 5000, 0xC0},
        {"the timer reloads after a flag reset",
         {{2, 0xFE, 0}, {4, 0x01, 0}, {4, 0x80, 170}, {4, 0x01, 170}}, 329, 0x00},
    };
    for (const Case& c : cases) {
        OplChip chip;
        // Nothing reads the status between writes, so an overflow in between must still be noticed
        // later. In the stopped timer case it falls at 80, the stop comes at 100 and the read at
        // 5000.
        for (const Step& s : c.steps) write_reg(chip, s.reg, s.value, s.at);
        EXPECT_EQ(opl_chip_read_status(chip, c.read_at), c.status) << c.name;
    }
}

TEST(MidiParser, CutsTheByteStreamIntoMessages) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        Bytes input;
        std::vector<Bytes> messages;   // a stray data byte shows as {0x00, byte}
    };
    // Statuses 0xC3 and 0xD1 take one data byte, so 0xC3, 5, 6 makes two messages. 0xF8 is
    // delivered at once and leaves the half-gathered 0x80, 60 waiting for its last byte.
    const std::vector<Case> cases = {
        {"note on", {0x90, 60, 127}, {{0x90, 60, 127}}},
        {"running status", {0x90, 60, 127, 62, 100}, {{0x90, 60, 127}, {0x90, 62, 100}}},
        {"one data byte messages", {0xC3, 5, 6, 0xD1, 9}, {{0xC3, 5}, {0xC3, 6}, {0xD1, 9}}},
        {"real time inside a message", {0x80, 60, 0xF8, 0}, {{0xF8}, {0x80, 60, 0}}},
        {"system reset clears running status", {0x90, 60, 1, 0xFF, 62, 3},
         {{0x90, 60, 1}, {0xFF}, {0x00, 62}, {0x00, 3}}},
        {"data before any status", {0x3F}, {{0x00, 0x3F}}},
        {"a new status drops an unfinished message", {0x90, 60, 0xB0, 7, 100}, {{0xB0, 7, 100}}},
        {"system exclusive", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}},
        {"system common ends running status", {0x90, 1, 2, 0xF6, 3}, {{0x90, 1, 2}, {0xF6}, {0x00, 3}}},
        {"pitch bend", {0xE5, 0x00, 0x40}, {{0xE5, 0x00, 0x40}}},
    };
    for (const Case& c : cases) {
        // One parser serves all bytes of a case, since the unfinished message and the running
        // status live in it between calls.
        MidiParser parser;
        std::vector<Bytes> got;
        for (uint8_t byte : c.input) {
            // A new buffer for each byte, so the call that completes a message has to deliver all
            // of it, including a status byte implied by running status.
            Bytes out;
            MidiParse result = midi_parse_byte(parser, byte, out);
            if (result == MidiParse::message) got.push_back(out);
            // A status byte is at least 0x80, so the leading 0x00 can't be mistaken for a real
            // message.
            if (result == MidiParse::stray) got.push_back({0x00, out[0]});
        }
        EXPECT_EQ(got, c.messages) << c.name;
    }
}

TEST(Mpu401, OnlyUartModeTurnsDataBytesIntoMidi) {
    Mpu401 mpu;
    std::vector<uint8_t> out;
    // 0xFF is a complete message to the parser, so incomplete here shows that the byte never
    // became MIDI before UART mode.
    EXPECT_EQ(mpu_write_data(mpu, 0xFF, out), MidiParse::incomplete);
    mpu_write_command(mpu, 0xFF);
    EXPECT_EQ(mpu_read_status(mpu), 0x00);       // an acknowledgement waits
    EXPECT_EQ(mpu_read_data(mpu), 0xFE);
    // Reading the data took the acknowledgement; bit 0x80 set means there is nothing left to read.
    EXPECT_EQ(mpu_read_status(mpu), 0x80);
    mpu_write_command(mpu, 0x3F);
    EXPECT_TRUE(mpu.uart);
    mpu_write_command(mpu, 0x3E);                // ignored in UART mode
    EXPECT_TRUE(mpu.uart);
    // The same byte as in the first write now passes through the parser, because the mode has
    // changed.
    EXPECT_EQ(mpu_write_data(mpu, 0xFF, out), MidiParse::message);
    // Unlike 0x3E, the reset command is still obeyed in UART mode, and it leaves that mode.
    mpu_write_command(mpu, 0xFF);
    EXPECT_FALSE(mpu.uart);
}

}  // namespace
}  // namespace hollomer
