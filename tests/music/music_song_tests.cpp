// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song loader: sizes, the run-length decoding into pattern_cells, damaged entries, and the
// device set-up (FM instrument registers, MIDI programs and drum keys).
#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"
#include "support/fmt_builder.h"
#include "support/port_spy.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::FmtPattern;
using testing::FmtSong;

// Loads built song files and checks what load_song leaves behind: the decoded cells, the order
// list and the set-up traffic for FM or MIDI. load_test_song does the steps in the order they
// depend on: open the archive, set the device, attach the spy and the hardware, size the cell
// storage from song_size, then load. Tests then read the shared run state through cell, or the
// song itself. In a channel's stream a byte below 0x80 is the cell of one row, and a byte from
// 0x80 up skips its low seven bits plus one rows.
constexpr const char* song_name = "HOLLOMER.FMT";

// Both members are attached before the load, so they hold the set-up traffic of load_song itself.
struct Loaded {
    std::shared_ptr<testing::PortTrace> trace;
    std::shared_ptr<SoundHardware> hardware;
};

// Opens an archive holding the song bytes, reserves the cells as the driver does and loads.
Loaded load_test_song(const testing::TempDir& dir, const std::vector<uint8_t>& fmt,
                      MusicOutputKind kind = MusicOutputKind::none, uint16_t port = 0,
                      const char* entry_name = song_name) {
    testing::open_test_archive(dir, {{entry_name, fmt}});
    run_state().options.output_kind = kind;
    run_state().options.output_port = port;
    Loaded loaded;
    loaded.trace = testing::attach_port_spy();
    loaded.hardware = std::make_shared<SoundHardware>();
    attach_sound_hardware(loaded.hardware);
    // The sizes and the load use song_name, not entry_name: a caller that passes another entry
    // name gets the case of a missing song.
    const int last_slot = song_size(song_name, 0);
    const int last_row = song_size(song_name, 1);
    reserve_pattern_cells(run_state().pattern_cells, last_slot, last_row);
    load_song(song_name);
    return loaded;
}

uint8_t cell(int slot, int row, int channel) {
    return pattern_cell(run_state().pattern_cells, slot, row, channel);
}

// Even an empty channel needs its skip byte, because the eight streams follow each other with
// nothing between them.
FmtPattern empty_pattern(uint8_t slot, int last_row) {
    FmtPattern p;
    p.slot = slot;
    for (auto& s : p.streams) s = testing::encode_channel({}, last_row);
    return p;
}

TEST(SongSize, GivesTheLastSlotAndTheLastRow) {
    struct Case { int last_row; int slots; };
    // The last slot is 4096 / (R + 1) rounded down, and at most 256: R = 16 gives 4096 / 17 = 240,
    // while R = 0 would give 4096 and is held at 256.
    for (Case c : {Case{63, 64}, Case{15, 256}, Case{16, 240}, Case{255, 16}, Case{0, 256}}) {
        testing::TempDir dir;
        FmtSong song;
        song.last_row = static_cast<uint8_t>(c.last_row);
        song.patterns = {empty_pattern(0, c.last_row)};
        testing::open_test_archive(dir, {{song_name, testing::build_fmt(song)}});
        EXPECT_EQ(song_size(song_name, 0), c.slots) << "R " << c.last_row;
        EXPECT_EQ(song_size(song_name, 1), c.last_row) << "R " << c.last_row;
    }
}

TEST(LoadSong, DecodesCellsAndSkips) {
    testing::TempDir dir;
    FmtSong song;
    song.order_list = {1, 0, 1};
    // 0 and 255 are the ends of the byte range and must come through unchanged.
    song.order_ticks = {3, 0, 255};
    FmtPattern p = empty_pattern(1, 63);
    // 0xBC skips 0x3C + 1 = 61 rows, exactly rows 3 to 63.
    p.streams[0] = {0x05, 0x80, 0x06, 0xBC};         // rows 0, 2; skips 1 and 3-63
    p.streams[1] = {0xBF};                           // the whole channel skipped
    // 0xFF skips 128 rows from row 2. The excess is dropped with the channel and must not eat into
    // channel 3.
    p.streams[2] = {0x80, 0x07, 0xFF};               // cell 7 at row 1; the skip passes row 63
    p.streams[3] = {0x7F, 0xFF};                     // the next channel starts right after
    // Stored second but meant for slot 0: the pattern's own slot number decides where it goes, not
    // its place in the file.
    FmtPattern q = empty_pattern(0, 63);
    q.streams[7] = testing::encode_channel(std::vector<uint8_t>(64, 9), 63);
    song.patterns = {p, q};
    load_test_song(dir, testing::build_fmt(song));

    EXPECT_EQ(cell(1, 0, 0), 5);
    EXPECT_EQ(cell(1, 1, 0), 0);
    EXPECT_EQ(cell(1, 2, 0), 6);
    EXPECT_EQ(cell(1, 3, 0), 0);
    EXPECT_EQ(cell(1, 1, 2), 7);
    EXPECT_EQ(cell(1, 0, 3), 0x7F);
    EXPECT_EQ(cell(0, 63, 7), 9);
    EXPECT_EQ(cell(0, 0, 7), 9);
    const Song& s = hollomer::song();
    EXPECT_EQ(s.last_row, 63);
    EXPECT_EQ(s.order_count, 3);
    EXPECT_EQ(s.order_list[0], 1);
    EXPECT_EQ(s.order_list[2], 1);
    EXPECT_EQ(s.order_ticks[1], 0);
    EXPECT_EQ(s.order_ticks[2], 255);
}

TEST(LoadSong, ALaterPatternInTheSameSlotSkipsOverTheEarlierCells) {
    testing::TempDir dir;
    FmtSong song;
    song.last_row = 3;
    FmtPattern first = empty_pattern(0, 3);
    first.streams[0] = {10, 11, 12, 13};
    FmtPattern second = empty_pattern(0, 3);
    // Skips row 0, writes 21 to row 1, then skips two rows. A skip writes nothing, so 10, 12 and
    // 13 from the first pattern stay.
    second.streams[0] = {0x80, 21, 0x81};
    song.patterns = {first, second};
    load_test_song(dir, testing::build_fmt(song));
    EXPECT_EQ(cell(0, 0, 0), 10);
    EXPECT_EQ(cell(0, 1, 0), 21);
    EXPECT_EQ(cell(0, 2, 0), 12);
    EXPECT_EQ(cell(0, 3, 0), 13);
}

TEST(LoadSong, SlotsBeyondTheStorageAreReadAndDropped) {
    testing::TempDir dir;
    FmtSong song;                                    // R = 63: slots 0-64
    FmtPattern beyond = empty_pattern(200, 63);
    // A full 64 bytes in channel 0 that must be read through, though slot 200 has no storage, or
    // the next pattern would be decoded from the wrong place.
    beyond.streams[0] = testing::encode_channel(std::vector<uint8_t>(64, 4), 63);
    // 64 is the last slot that exists when R = 63.
    FmtPattern after = empty_pattern(64, 63);
    after.streams[0] = {0x33, 0xFF, 0xBD};
    song.patterns = {beyond, after};
    song.order_list = {200, 64};
    song.order_ticks = {1, 1};
    load_test_song(dir, testing::build_fmt(song));
    const PatternCells& cells = run_state().pattern_cells;
    EXPECT_EQ(cells.slots, 65);
    // One byte for each cell: 65 slots * 64 rows * 8 channels = 33280.
    EXPECT_EQ(cells.cells.size(), 65u * 64 * 8);
    EXPECT_EQ(cell(64, 0, 0), 0x33);                  // the stream after the dropped one
    // The value 4 occurs only in the dropped pattern, so finding it would mean a write to a wrong
    // slot.
    for (uint8_t v : cells.cells) EXPECT_NE(v, 4);
}

TEST(LoadSong, AShortEntryLoadsWhatIsThere) {
    testing::TempDir dir;
    FmtSong song;
    song.last_row = 7;
    FmtPattern p = empty_pattern(0, 7);
    p.streams[0] = {2, 3, 4, 5, 6, 7, 8, 9};
    p.streams[1] = {20, 21, 22, 23, 24, 25, 26, 27};
    song.patterns = {p};
    std::vector<uint8_t> fmt = testing::build_fmt(song);
    // Counted back from the end of the file: 8 bytes for channel 0, 8 for channel 1 and 6 skips,
    // so this is the first byte of channel 0.
    const size_t pattern_start = fmt.size() - (8 + 8 + 6);  // channels 2-7 are one skip each
    fmt.resize(pattern_start + 8 + 3);                         // channel 1 breaks off after row 2
    // Another entry after the song: its bytes must not be read as cells.
    testing::open_test_archive(dir, {{song_name, fmt}, {"NEXT.DAT", std::vector<uint8_t>(100, 0x55)}});
    reserve_pattern_cells(run_state().pattern_cells, song_size(song_name, 0), song_size(song_name, 1));
    load_song(song_name);
    EXPECT_EQ(cell(0, 7, 0), 9);
    EXPECT_EQ(cell(0, 2, 1), 22);
    // Rows past the break keep the 0 of an empty cell, while channel 0 and the first three rows of
    // channel 1 are complete.
    EXPECT_EQ(cell(0, 3, 1), 0);
    for (uint8_t v : run_state().pattern_cells.cells) EXPECT_NE(v, 0x55);
}

TEST(LoadSong, AMissingEntryGivesAnEmptySong) {
    testing::TempDir dir;
    load_test_song(dir, {1, 2, 3}, MusicOutputKind::none, 0, "OTHER.DAT");
    // Both sizes come back as 0, which still reserves one slot of one row: 1 * 1 * 8 cells.
    EXPECT_EQ(run_state().pattern_cells.cells.size(), 8u);
    EXPECT_EQ(hollomer::song().order_count, 1);
    EXPECT_EQ(hollomer::song().last_row, 0);
}

TEST(LoadSong, FmInstrumentsGoToTheirChannelsOperatorRegisters) {
    testing::TempDir dir;
    FmtSong song;
    for (int i = 0; i < 8; ++i)
        for (int r = 0; r < 11; ++r) song.instruments[i].regs[r] = static_cast<uint8_t>(16 * i + r);
    song.patterns = {empty_pattern(0, 63)};
    Loaded loaded = load_test_song(dir, testing::build_fmt(song), MusicOutputKind::fm_chip, 0x388);
    const auto& events = loaded.hardware->events;
    ASSERT_EQ(events.size(), 88u);
    const uint8_t channel4[11] = {0x29, 0x2C, 0x49, 0x4C, 0x69, 0x6C, 0x89, 0x8C, 0xE9, 0xEC, 0xC4};
    for (int r = 0; r < 11; ++r) {
        // Instruments are sent one after the other, 11 registers each, so channel 4 starts at
        // event 44.
        EXPECT_EQ(events[44 + r].reg, channel4[r]) << "byte " << r;
        EXPECT_EQ(events[44 + r].value, 16 * 4 + r) << "byte " << r;
    }
    // Operators are not numbered in step with channels: they come in groups of three, with the
    // second operator 3 above the first. Channel 4 starts at operator 9, which gives 0x29 and 0x2C
    // above. The eleventh register, 0xC0 + c, goes by channel.
    const int first_operator[8] = {0, 1, 2, 8, 9, 10, 16, 17};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(events[11 * c].reg, 0x20 + first_operator[c]) << "channel " << c;
        EXPECT_EQ(events[11 * c + 10].reg, 0xC0 + c) << "channel " << c;
    }
    // Every register byte went through opl_write's port pattern.
    EXPECT_EQ(loaded.trace->size(), 88u * 43);
}

TEST(LoadSong, MidiSendsTheFixedProgramsAndVolumesAndMapsTheDrums) {
    testing::TempDir dir;
    FmtSong song;
    // The builder pads short names with NUL bytes.
    const std::string names[8] = {"BDRUM2  ", std::string("SNARE1\0\0", 8), std::string("HIHAT1\0\0", 8),
                                  "hihat1  ", "SNARE1 ", "BDRUM2", "HIHAT 1 ", "LEAD    "};
    for (int i = 0; i < 8; ++i) song.instruments[i].name = names[i];
    song.patterns = {empty_pattern(0, 63)};
    Loaded loaded = load_test_song(dir, testing::build_fmt(song), MusicOutputKind::mpu401, 0x330);
    testing::PortTrace expected;
    // Eight two-byte program changes for channels 0 to 7, then four volume messages, for channels
    // 0, 9, 5 and 4. The instrument names have no effect on these bytes.
    for (int byte : {0xC0, 0x2E, 0xC1, 0x76, 0xC2, 0x78, 0xC3, 0x75, 0xC4, 0x62, 0xC5, 0x26, 0xC6, 0x27,
                     0xC7, 0x26, 0xB0, 0x07, 0x60, 0xB9, 0x07, 0x32, 0xB5, 0x07, 0x6E, 0xB4, 0x07, 0x7F})
        expected.push_back({true, 0x330, static_cast<uint8_t>(byte)});
    EXPECT_EQ(*loaded.trace, expected);
    // Trailing spaces and NULs don't count in the match, but case and inner spaces do: "SNARE1 "
    // gives 40, while "hihat1" and "HIHAT 1" give 0, the value for a channel that is not a drum.
    EXPECT_EQ(hollomer::song().drum_keys, (std::array<int16_t, 8>{35, 40, 42, 0, 40, 35, 0, 0}));
}

}  // namespace
}  // namespace hollomer
