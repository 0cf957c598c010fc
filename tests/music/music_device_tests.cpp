// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music devices by their port traffic: start-up on each kind, the card probe, silencing.
#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"
#include "support/port_spy.h"

namespace hollomer {
namespace {

using testing::PortTrace;

// Runs the music driver's start-up, card probe and silencing, and compares the exact sequence of
// port accesses with a list built by hand. fresh_bus resets the shared machine, run state and
// music state, sets the device kind and port, and returns the trace with the emulated hardware, so
// each test starts from nothing. A trace entry holds a write flag, a port and a value; reads are
// listed with value 0. The order of the entries counts as much as their content.
struct Bus {
    std::shared_ptr<PortTrace> trace;
    std::shared_ptr<SoundHardware> hardware;
};

// A fresh machine with the spy in front of the emulated sound hardware (or of nothing).
Bus fresh_bus(MusicOutputKind kind, uint16_t port, bool with_hardware = true,
              SoundHardwareConfig config = {}) {
    // The resets come before the options are set and the spy is attached, so nothing from an
    // earlier test reaches the new trace.
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    run_state().options.output_kind = kind;
    run_state().options.output_port = port;
    Bus bus;
    bus.trace = testing::attach_port_spy();
    if (with_hardware) {
        bus.hardware = std::make_shared<SoundHardware>();
        bus.hardware->config = config;
        attach_sound_hardware(bus.hardware);
    }
    return bus;
}

// The accesses of the FM chip test: two writes to register 4, a status read, the timer set up
// through registers 2 and 4, 151 more reads, then the first two writes again. The passing and the
// failing start-up share this list, because what a read returned doesn't show in it; only the
// result of music_init tells them apart.
PortTrace timer_test_trace(uint16_t port) {
    PortTrace t;
    testing::expect_opl_write(t, port, 0x04, 0x60);
    testing::expect_opl_write(t, port, 0x04, 0x80);
    t.push_back({false, port, 0});
    testing::expect_opl_write(t, port, 0x02, 0xFF);
    testing::expect_opl_write(t, port, 0x04, 0x21);
    for (int i = 0; i < 151; ++i) t.push_back({false, port, 0});
    testing::expect_opl_write(t, port, 0x04, 0x60);
    testing::expect_opl_write(t, port, 0x04, 0x80);
    return t;
}

TEST(MusicInit, FmChipPassesTheTimerTestAndClearsEveryRegister) {
    for (uint16_t port : {uint16_t{0x388}, uint16_t{0x228}}) {
        Bus bus = fresh_bus(MusicOutputKind::fm_chip, port);
        ASSERT_EQ(music_init(), -1) << "port " << std::hex << port;
        PortTrace expected = timer_test_trace(port);
        // A chip that passes is cleared in ascending order, 246 registers from 0 to 0xF5, and only
        // after the test has ended.
        for (int reg = 0; reg <= 0xF5; ++reg) testing::expect_opl_write(expected, port, static_cast<uint8_t>(reg), 0);
        EXPECT_EQ(*bus.trace, expected) << "port " << std::hex << port;
        // One frequency number for each semitone of an octave. The table is filled by a successful
        // start-up; the test for a missing chip finds its first entry still 0.
        EXPECT_EQ(fnum_table(), (std::array<uint16_t, 12>{363, 385, 408, 432, 458, 485, 514, 544,
                                                          577, 611, 647, 686}));
    }
}

TEST(MusicInit, FmChipMissingFailsAfterTheTimerTest) {
    // Nothing at 0x388; and a card at 0x220 does not answer for a port pair at 0x248.
    struct Case { const char* name; bool hardware; uint16_t port; };
    // Both cases must stop right after the timer test: no register is cleared on a port where no
    // chip answered.
    for (const Case& c : {Case{"empty bus", false, 0x388}, Case{"-sb:240 with the card at 220", true, 0x248}}) {
        Bus bus = fresh_bus(MusicOutputKind::fm_chip, c.port, c.hardware);
        EXPECT_EQ(music_init(), 0) << c.name;
        EXPECT_EQ(*bus.trace, timer_test_trace(c.port)) << c.name;
        EXPECT_EQ(fnum_table()[0], 0) << c.name;
    }
}

TEST(MusicInit, Mpu401EntersUartModeWithTheFixedCommandBytes) {
    Bus bus = fresh_bus(MusicOutputKind::mpu401, 0x330);
    ASSERT_EQ(music_init(), -1);
    PortTrace expected;
    // The counter runs down from 255 and the value is i + 2 cut to a byte, so the 256 writes go 1,
    // 0, 0xFF, 0xFE and so on to 2. The literal checks below pin the wrap at the start and the
    // last value.
    for (int i = 255; i >= 0; --i) expected.push_back({true, 0x331, static_cast<uint8_t>(i + 2)});
    expected.push_back({true, 0x330, 0xFF});
    expected.push_back({true, 0x330, 0x3F});
    ASSERT_EQ(*bus.trace, expected);
    EXPECT_EQ((*bus.trace)[0].value, 0x01);
    EXPECT_EQ((*bus.trace)[1].value, 0x00);
    EXPECT_EQ((*bus.trace)[2].value, 0xFF);
    EXPECT_EQ((*bus.trace)[255].value, 0x02);
    // The 0x3F that selects UART mode is in the countdown, at i = 61. The reset value 0xFF goes
    // out earlier, at i = 253, and does not come again on the command port, so the mode holds.
    EXPECT_TRUE(bus.hardware->mpu.uart);
    // What leaves as MIDI: a System Reset, then a data byte without a status.
    ASSERT_EQ(bus.hardware->events.size(), 2u);
    EXPECT_EQ(bus.hardware->events[0].kind, SoundEventKind::midi_message);
    EXPECT_EQ(bus.hardware->events[0].midi, std::vector<uint8_t>{0xFF});
    EXPECT_EQ(bus.hardware->events[1].kind, SoundEventKind::midi_stray);
    EXPECT_EQ(bus.hardware->events[1].midi, std::vector<uint8_t>{0x3F});
}

TEST(MusicInit, NoDeviceTouchesNoPort) {
    Bus bus = fresh_bus(MusicOutputKind::none, 0);
    // Having no device counts as success, so the result is -1, not 0.
    EXPECT_EQ(music_init(), -1);
    music_silence();
    EXPECT_TRUE(bus.trace->empty());
}

TEST(ProbeSbBase, FindsTheCardAt240AfterFourSilentCandidates) {
    Bus bus = fresh_bus(MusicOutputKind::fm_chip, 0, true, {0x240, 0x330});
    EXPECT_EQ(probe_sb_base(), 0x240);
    PortTrace expected;
    // Each silent candidate costs a 1 and a 0 written to base + 6 and then 65535 reads of base +
    // 0xA, 65537 entries in all, before the next base is tried.
    for (uint16_t base : {0x200, 0x210, 0x220, 0x230}) {
        expected.push_back({true, static_cast<uint16_t>(base + 6), 1});
        expected.push_back({true, static_cast<uint16_t>(base + 6), 0});
        for (int i = 0; i < 65535; ++i) expected.push_back({false, static_cast<uint16_t>(base + 0xA), 0});
    }
    expected.push_back({true, 0x246, 1});
    expected.push_back({true, 0x246, 0});
    // The card answers the first read, so a single one ends the search and no later base is
    // touched.
    expected.push_back({false, 0x24A, 0});
    EXPECT_EQ(*bus.trace, expected);
}

TEST(ProbeSbBase, NoCardGivesTheDefaultBase) {
    Bus bus = fresh_bus(MusicOutputKind::fm_chip, 0, false);
    EXPECT_EQ(probe_sb_base(), 0x220);
    // All sixteen candidates run to their full read count. The 0x220 returned is then a fallback,
    // and the result alone does not tell it from a card found there.
    EXPECT_EQ(bus.trace->size(), 16u * (2 + 65535));
}

TEST(MusicSilence, FmKeysOffChannelsZeroToSeven) {
    Bus bus = fresh_bus(MusicOutputKind::fm_chip, 0x388);
    music_silence();
    PortTrace expected;
    // Eight channels get zeros in 0xA0 + c and then 0xB0 + c. Nothing goes to 0xA8 or 0xB8.
    // music_init has not run here, so silencing depends only on the kind and port set by
    // fresh_bus.
    for (int c = 0; c < 8; ++c) {
        testing::expect_opl_write(expected, 0x388, static_cast<uint8_t>(0xA0 + c), 0);
        testing::expect_opl_write(expected, 0x388, static_cast<uint8_t>(0xB0 + c), 0);
    }
    EXPECT_EQ(*bus.trace, expected);
}

TEST(MusicSilence, MidiSendsANoteOffForEveryNoteOfEveryChannel) {
    Bus bus = fresh_bus(MusicOutputKind::mpu401, 0x300, true, {0x220, 0x300});
    music_silence();
    PortTrace expected;
    // Each note-off is sent in full with its own status byte, 0x80 + c: 16 channels * 128 notes *
    // 3 bytes = 6144 writes.
    for (int c = 0; c < 16; ++c)
        for (int n = 0; n < 128; ++n)
            for (int byte : {0x80 + c, n, 0}) expected.push_back({true, 0x300, static_cast<uint8_t>(byte)});
    ASSERT_EQ(expected.size(), 6144u);
    EXPECT_EQ(*bus.trace, expected);
}

}  // namespace
}  // namespace hollomer
