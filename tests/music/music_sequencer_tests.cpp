// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sequencer's timing against a scripted BIOS tick counter, and what a row sends.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"
#include "support/fmt_builder.h"
#include "support/port_spy.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::FmtPattern;
using testing::FmtSong;

// Plays small built songs through music_tick while the test moves the emulated clock by hand, and
// works out from the bytes sent which row was played and when. The SequencerTiming fixture loads a
// song whose notes name their own pattern and row; a test then sets the tick, seeks to the start
// and makes one call at a time. The last test leaves timing out and compares the bytes one channel
// sends on each kind of device. Pattern cells must be reserved from the song's sizes before
// load_song fills them.
constexpr const char* song_name = "HOLLOMER.FMT";
constexpr uint16_t mpu_port = 0x330;

// The first whole microsecond at which the counter reads this tick. Rounding up matters: a tick
// lasts about 54925.4 us, so 54925 would still read 0 and 54926 reads 1.
int64_t tick_start_us(int64_t tick) {
    return static_cast<int64_t>(std::ceil(static_cast<double>(tick) * 1e6 / bios_tick_hz));
}

void set_tick(int64_t tick) {
    pc().clock.now_us = tick_start_us(tick);
    // The clock's own count goes on past 16 bits: set_tick(65536) must read back as 65536 here,
    // though the player then sees 0.
    ASSERT_EQ(clock_bios_ticks(pc().clock), static_cast<uint32_t>(tick));
}

// A row as played: which pattern (0 or 1, by the channel that carries it) and which row.
struct Played {
    // Both fields stay -1 when a call sent something but no note-on.
    int pattern = -1;
    int row = -1;
    bool operator==(const Played&) const = default;
};

// Songs whose pattern k holds, on MIDI channel 1 + k, the note r in row r: every played row
// tells which it was by the note-on it sends.
class SequencerTiming : public ::testing::Test {
protected:
    void load(std::vector<uint8_t> order_list, std::vector<uint8_t> order_ticks, int last_row = 63) {
        FmtSong song;
        song.last_row = static_cast<uint8_t>(last_row);
        song.order_list = std::move(order_list);
        song.order_ticks = std::move(order_ticks);
        // Both slots are built even when the order list names only pattern 0.
        for (uint8_t slot : {0, 1}) {
            FmtPattern p;
            p.slot = slot;
            std::vector<uint8_t> rows;
            // Cell 0 is empty and cell 1 is a note-off, so notes start at 2: row r holds r + 2 and
            // sounds as note r.
            for (int r = 0; r <= last_row; ++r) rows.push_back(static_cast<uint8_t>(r + 2));
            // Channel 0 is left empty because its MIDI notes are raised by 16, which would break
            // the match between note and row. Patterns 0 and 1 therefore show up as statuses 0x91
            // and 0x92.
            for (int c = 0; c < 8; ++c)
                p.streams[c] = testing::encode_channel(c == 1 + slot ? rows : std::vector<uint8_t>{}, last_row);
            song.patterns.push_back(p);
        }
        testing::open_test_archive(dir_, {{song_name, testing::build_fmt(song)}});
        run_state().options.output_kind = MusicOutputKind::mpu401;
        run_state().options.output_port = mpu_port;
        // song_size gives the last slot for 0 and the last row for 1. The storage must have its
        // size before load_song decodes into it.
        reserve_pattern_cells(run_state().pattern_cells, song_size(song_name, 0), song_size(song_name, 1));
        load_song(song_name);
        // Attached after the load, so the programs and volumes sent by load_song stay out of the
        // trace.
        trace_ = testing::attach_port_spy();
    }

    // One music_tick call; the row it played, if any.
    std::optional<Played> call() {
        const size_t before = trace_->size();
        music_tick();
        std::optional<Played> played;
        // Only the writes of this call are searched. Data bytes are below 0x80 and can't pass for
        // a status, so stepping one byte at a time over note-offs is enough; after a note-on its
        // two data bytes are skipped.
        for (size_t i = before; i + 2 < trace_->size(); ++i) {
            const uint8_t status = (*trace_)[i].value;
            if (status == 0x91 || status == 0x92) {
                played = Played{status - 0x91, (*trace_)[i + 1].value};
                i += 2;
            }
        }
        if (!played && trace_->size() > before) played = Played{};   // a row of no notes
        return played;
    }

    testing::TempDir dir_;
    std::shared_ptr<testing::PortTrace> trace_;
};

TEST_F(SequencerTiming, ThreeTickRowsKeepTimeWhateverTheCallRate) {
    load({0}, {3});
    set_tick(0);
    music_seek(0, 0);
    std::vector<std::pair<int64_t, Played>> rows;
    // One call for each retrace, with max keeping the clock from running back. The last call may
    // already be at tick 91, which adds no row since the next is due at 93.
    for (int64_t n = 1; pc().clock.now_us < tick_start_us(91); ++n) {
        pc().clock.now_us = std::max(pc().clock.now_us, retrace_start_us(n));
        if (auto played = call()) rows.emplace_back(clock_bios_ticks(pc().clock), *played);
    }
    ASSERT_EQ(rows.size(), 31u);   // ticks 0, 3, ... 90: about 6.07 rows a second
    for (size_t k = 0; k < rows.size(); ++k) {
        // Row k falls on tick 3 * k exactly: the odd spacing of the calls must not add up to a
        // drift.
        EXPECT_EQ(rows[k].first, static_cast<int64_t>(3 * k)) << "row " << k;
        EXPECT_EQ(rows[k].second, (Played{0, static_cast<int>(k)})) << "row " << k;
    }
}

TEST_F(SequencerTiming, ScriptedCases) {
    // Each step: the tick the clock is at, and what one call plays there (row -1: nothing).
    struct Step { int64_t tick; int pattern; int row; };
    struct Case {
        const char* name;
        std::vector<uint8_t> order_list, order_ticks;
        int last_row;
        std::vector<Step> steps;
    };
    // With duration 2, rows 1 to 6 are due at ticks 2 to 12, so a clock that jumps to 12 needs six
    // calls, and the seventh plays nothing until 14. In the pattern change, rows 0 to 2 start at
    // 0, 2 and 4; the silent row R = 3 starts at 6 and already lasts the new 4 ticks, so pattern 1
    // begins at 10. With R = 0, row 0 does sound, and a silent step still separates it from the
    // next pattern.
    std::vector<Case> cases = {
        {"a late frame catches up one row per call", {0}, {2}, 63,
         {{0, 0, 0}, {1, 0, -1}, {12, 0, 1}, {12, 0, 2}, {12, 0, 3}, {12, 0, 4}, {12, 0, 5},
          {12, 0, 6}, {12, 0, -1}, {13, 0, -1}, {14, 0, 7}, {15, 0, -1}, {16, 0, 8}}},
        {"duration 0 plays a row on every call", {0}, {0}, 63,
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 3}}},
        {"a pattern change from 2 to 4 ticks holds row R for the new duration", {0, 1}, {2, 4}, 3,
         {{0, 0, 0}, {2, 0, 1}, {4, 0, 2}, {5, 0, -1}, {9, 0, -1}, {10, 1, 0}, {13, 1, -1}, {14, 1, 1}}},
        {"row R is never played; the song loops", {0, 1}, {1, 1}, 2,
         {{0, 0, 0}, {1, 0, 1}, {2, 0, -1}, {3, 1, 0}, {4, 1, 1}, {5, 1, -1}, {6, 0, 0}}},
        {"one-row patterns move on every row", {0, 1}, {1, 1}, 0,
         {{0, 0, 0}, {1, 0, -1}, {2, 1, 0}, {3, 1, -1}, {4, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Each case builds its own song and puts the clock back to its first tick before seeking.
        load(c.order_list, c.order_ticks, c.last_row);
        set_tick(c.steps.front().tick);
        music_seek(0, 0);
        for (const Step& s : c.steps) {
            if (clock_bios_ticks(pc().clock) != s.tick) set_tick(s.tick);
            std::optional<Played> got = call();
            if (s.row < 0) {
                EXPECT_FALSE(got.has_value()) << c.name << ", tick " << s.tick;
            } else {
                EXPECT_EQ(got, (Played{s.pattern, s.row})) << c.name << ", tick " << s.tick;
            }
        }
    }
}

TEST_F(SequencerTiming, PatternChangeFromTwoToFourTicksAtRow62) {
    load({0, 1}, {2, 4});
    set_tick(0);
    music_seek(0, 0);
    int64_t row62 = -1, next_row0 = -1;
    // The bound of 200 ticks ends the loop if pattern 1 never starts; row_62 and next_row0 then
    // keep -1 or fail the checks below.
    for (int64_t t = 0; t < 200 && next_row0 < 0; ++t) {
        set_tick(t);
        if (auto played = call()) {
            EXPECT_NE(played->row, 63) << "tick " << t;
            if (*played == Played{0, 62}) row62 = t;
            if (*played == Played{1, 0}) next_row0 = t;
        }
    }
    EXPECT_EQ(row62, 124);
    // Row 62 starts at 62 * 2 = 124 and lasts 2 ticks; the silent row 63 lasts the new 4, so the
    // next pattern starts at 130.
    EXPECT_EQ(next_row0, row62 + 6);
}

TEST_F(SequencerTiming, TheClockWrapsPastTheDueTime) {
    load({0}, {3});
    set_tick(65534);
    music_seek(0, 0);
    MusicPlayer& p = music_player();
    // Sets the due time by hand so that the first step crosses the 16-bit end: 65534 + 3 is 65537,
    // which is kept as 1.
    p.due_tick = 65534;
    // Due at 65534, next due 1: the clock (65534, 65535) is not below 1, so every call plays.
    int rows = 0;
    for (int i = 0; i < 3; ++i) rows += call().has_value();
    set_tick(65535);
    for (int i = 0; i < 2; ++i) rows += call().has_value();
    EXPECT_EQ(rows, 5);
    // Every row played moves the due time on by 3, whatever the clock reads: 65534, 1, 4, 7, 10,
    // 13 after five rows.
    EXPECT_EQ(p.due_tick, 13);
    set_tick(65536);                                   // the counter reads 0
    EXPECT_FALSE(call().has_value());
    // Past the wrap the comparison works as usual again: nothing at counter 12, a row at 13.
    set_tick(65536 + p.due_tick - 1);
    EXPECT_FALSE(call().has_value());
    set_tick(65536 + p.due_tick);
    EXPECT_TRUE(call().has_value());
}

// What one row sends, by device.
TEST(SequencerRow, SendsNotesByDevice) {
    struct Case {
        const char* name;
        MusicOutputKind kind;
        const char* instrument;      // channel 0's name
        std::vector<uint8_t> cells;  // channel 0, rows 0..
        std::vector<uint8_t> sent;   // values written, in order (FM: register, value pairs)
    };
    // Cell 62 is note 60, sent as 76 on MIDI channel 0; cell 120 would give 134 and is held at
    // 127. For FM, 2 + 4 * 12 + 9 is octave 4, semitone 9, frequency number 611 = 0x263: 0x63 goes
    // to 0xA0, and 0xB0 gets key-on 0x20, block 4 << 2 and the top bits 2, together 0x32. Octave 8
    // does not fit the three block bits and leaves 0, hence 0x22.
    const std::vector<Case> cases = {
        {"MIDI channel 0 lifts by 16; the first note-off is for note 0", MusicOutputKind::mpu401, "LEAD    ",
         {62}, {0x80, 0, 0x7F, 0x90, 76, 0x7F}},
        {"MIDI note-off cell", MusicOutputKind::mpu401, "LEAD    ", {62, 1},
         {0x80, 0, 0x7F, 0x90, 76, 0x7F, 0x80, 76, 0x7F}},
        {"MIDI notes past 127 after the lift send 127", MusicOutputKind::mpu401, "LEAD    ", {120},
         {0x80, 0, 0x7F, 0x90, 127, 0x7F}},
        {"MIDI drum: its key on channel 9, no note-off", MusicOutputKind::mpu401, "SNARE1  ", {50, 1, 3},
         {0x99, 40, 0x7F, 0x99, 40, 0x7F}},
        {"FM note: key-off, then frequency and block with key-on", MusicOutputKind::fm_chip, "LEAD    ",
         {2 + 4 * 12 + 9}, {0xA0, 0, 0xB0, 0, 0xA0, 0x63, 0xB0, 0x32}},
        {"FM note-off cell keys off only", MusicOutputKind::fm_chip, "LEAD    ", {2, 1},
         {0xA0, 0, 0xB0, 0, 0xA0, 0x6B, 0xB0, 0x21, 0xA0, 0, 0xB0, 0}},
        {"FM octave 8 wraps to block 0", MusicOutputKind::fm_chip, "LEAD    ", {2 + 96 + 11},
         {0xA0, 0, 0xB0, 0, 0xA0, 0xAE, 0xB0, 0x22}},
        {"no device: nothing sent", MusicOutputKind::none, "LEAD    ", {62}, {}},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        FmtSong song;
        // The name alone makes the channel a drum: SNARE1 is sent as key 40, whatever note the
        // cell holds.
        song.instruments[0].name = c.instrument;
        // Duration 0 plays a row on every call, so this test needs no clock.
        song.order_ticks = {0};
        FmtPattern p;
        for (int ch = 0; ch < 8; ++ch) p.streams[ch] = testing::encode_channel(ch == 0 ? c.cells : std::vector<uint8_t>{}, 63);
        song.patterns = {p};
        testing::open_test_archive(dir, {{song_name, testing::build_fmt(song)}});
        run_state().options.output_kind = c.kind;
        run_state().options.output_port = c.kind == MusicOutputKind::fm_chip ? 0x388 : mpu_port;
        auto hardware = std::make_shared<SoundHardware>();
        attach_sound_hardware(hardware);
        // Start-up must come first: it fills the frequency table for FM and puts the MPU-401 into
        // UART mode, so that later bytes come out as MIDI events.
        ASSERT_EQ(music_init(), -1) << c.name;
        reserve_pattern_cells(run_state().pattern_cells, song_size(song_name, 0), song_size(song_name, 1));
        load_song(song_name);
        // Drops what start-up and load_song sent, leaving only what the rows send.
        hardware->events.clear();
        music_seek(0, 0);
        for (size_t row = 0; row < c.cells.size(); ++row) music_tick();
        std::vector<uint8_t> sent;
        for (const SoundEvent& e : hardware->events) {
            if (e.kind == SoundEventKind::opl_register) sent.insert(sent.end(), {e.reg, e.value});
            else sent.insert(sent.end(), e.midi.begin(), e.midi.end());
        }
        EXPECT_EQ(sent, c.sent) << c.name;
        // The position moves on by one for each call, also for note-off cells and when there is no
        // device.
        EXPECT_EQ(music_player().row_pos, static_cast<int>(c.cells.size())) << c.name;
    }
}

}  // namespace
}  // namespace hollomer
