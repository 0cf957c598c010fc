// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The soundtrack's tools: text <-> FMT, skip compression, note names, row timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "note_names.h"
#include "piano_roll.h"
#include "platform/rom_font.h"
#include "song_files.h"
#include "song_fmt.h"
#include "song_text.h"
#include "song_timing.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

const std::string song_path = std::string(HOLLOMER_SOURCE_DIR) + "/assets/music/hollomer.song";

// Makes one empty pattern of last_row + 1 rows in slot 0, and an order list that plays it once at
// 2 ticks a row. Each channel gets its own instrument name, I0 upwards, so a test can find one
// channel's instrument in the written text.
SongSource small_song(int last_row) {
    SongSource s;
    s.prefix.assign(song_prefix_size, 0);
    for (int c = 0; c < fmt_channels; ++c) s.instruments[c].name = "I" + std::to_string(c);
    s.last_row = last_row;
    s.patterns.push_back({0, std::vector<std::array<uint8_t, fmt_channels>>(last_row + 1)});
    s.order.push_back({0, 2});
    return s;
}

// The bytes of pattern data start after the header, order list, durations and slot list.
std::vector<uint8_t> pattern_bytes(const SongSource& s) {
    const std::vector<uint8_t> bytes = compile_fmt(s);
    // An order entry takes two bytes, its slot and its duration, and a stored pattern takes one
    // for its slot number. For small_song that makes 218 + 2 + 1 = 221.
    const size_t start = 218 + 2 * s.order.size() + s.patterns.size();
    return {bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end()};
}

TEST(SongTools, TheShippedSongRoundTripsThroughBothForms) {
    const SongSource song = load_song_file(song_path);
    const std::vector<uint8_t> fmt = compile_fmt(song);
    const SongSource back = decompile_fmt(fmt);
    EXPECT_EQ(compile_fmt(back), fmt);
    EXPECT_EQ(compile_fmt(parse_song_text(write_song_text(back))), fmt);
}

TEST(SongTools, EmptyRunsBecomeSkipBytes) {
    SongSource s = small_song(63);
    // Channels are stored one after another, each over all its rows, so these two cells change
    // channel 1's bytes alone. A skip byte is 0x80 plus the run length less one: 64 rows give
    // 0xBF, one row 0x80 and 61 rows 0xBC.
    s.patterns[0].cells[0][1] = 5;
    s.patterns[0].cells[2][1] = 6;
    const std::vector<uint8_t> data = pattern_bytes(s);
    const std::vector<uint8_t> expected = {
        0xBF,                     // channel 0: all 64 rows empty
        0x05, 0x80, 0x06, 0xBC,   // channel 1: 5, empty, 6, then 61 empty rows
        0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF};
    EXPECT_EQ(data, expected);
}

TEST(SongTools, RunsLongerThan128CellsTakeTwoSkips) {
    SongSource s = small_song(255);
    // Leaves 255 empty rows before it. A skip byte holds 128 at most (0x80 + 127 = 0xFF), so the
    // run splits into 128 and 127.
    s.patterns[0].cells[255][0] = 1;
    const std::vector<uint8_t> data = pattern_bytes(s);
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(data[0], 0xFF);   // 128 rows
    EXPECT_EQ(data[1], 0xFE);   // 127 rows
    EXPECT_EQ(data[2], 0x01);   // the note-off in row 255
    EXPECT_EQ(data[3], 0xFF);   // channel 1 starts: 128 rows
    EXPECT_EQ(data[4], 0xFF);
}

TEST(SongTools, NoteNamesNameTheSoundingPitch) {
    struct Case { const char* name; int cell; double hz; };
    const Case cases[] = {
        {"C#4", 50, 275.37}, {"C-4", 49, 260.20}, {"A-4", 58, 437.72}, {"C#0", 2, 17.21},
    };
    // A cell is the note number plus 2, because 0 and 1 are taken by the empty row and the
    // note-off. C-4 is cell 49, so the frequency is asked for note 47.
    for (const Case& c : cases) {
        EXPECT_EQ(parse_cell_token(c.name), c.cell) << c.name;
        EXPECT_EQ(cell_token(static_cast<uint8_t>(c.cell)), c.name) << c.name;
        EXPECT_NEAR(fm_note_frequency(c.cell - 2), c.hz, 0.01) << c.name;
    }
    // Goes through all values a cell can hold below the skip bytes, not just the notes, since a
    // value without a note name must still survive being written and read back. $80 is refused
    // below because as a byte it would mean a skip.
    for (int cell = 0; cell < 0x80; ++cell) {
        const std::string token = cell_token(static_cast<uint8_t>(cell));
        EXPECT_EQ(parse_cell_token(token), cell) << token;
        if (cell >= 2 && cell < 98) {
            EXPECT_EQ(fm_note_key(cell - 2), cell + 11) << token;   // within half a semitone
        }
    }
    EXPECT_FALSE(parse_cell_token("H-4"));
    EXPECT_FALSE(parse_cell_token("$80"));
}

TEST(SongTools, NoteNamesFollowThePitchOfTheChannelsInstrument) {
    // The voice sounds at the greatest common divisor of its operators' multipliers (register
    // 0 is one half; 11, 13 and 14 play as 10, 12 and 15).
    struct Case { int modulator, carrier; double factor; int key_offset; };
    // The key offset is 13 plus the factor's distance in semitones, rounded. 15/12 has the divisor
    // 3, 19.02 semitones up, so 13 + 19 = 32; 10/5 gives 5, 27.86 semitones, so 13 + 28 = 41. With
    // 11/10 the 11 plays as 10, which makes the factor 10 and not 1.
    const Case cases[] = {
        {1, 1, 1.0, 13}, {2, 1, 1.0, 13}, {3, 1, 1.0, 13}, {2, 2, 2.0, 25}, {6, 2, 2.0, 25},
        {10, 5, 5.0, 41}, {15, 12, 3.0, 32}, {0, 0, 0.5, 1}, {11, 10, 10.0, 53}, {4, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SongInstrument in;
        in.modulator.multiplier = c.modulator;
        in.carrier.multiplier = c.carrier;
        EXPECT_EQ(instrument_pitch_factor(in), c.factor) << c.modulator << "/" << c.carrier;
        EXPECT_EQ(instrument_key_offset(in), c.key_offset) << c.modulator << "/" << c.carrier;
        for (int cell = 2; cell < 98; ++cell) {
            EXPECT_EQ(fm_note_key(cell - 2, c.factor), cell - 2 + c.key_offset) << cell;
            const std::string token = cell_token(static_cast<uint8_t>(cell), c.key_offset);
            EXPECT_EQ(parse_cell_token(token, c.key_offset), cell) << token;
        }
    }
    EXPECT_EQ(cell_token(37, 25), "C-4");   // note 35 an octave up: key 60
    // C-4 is key 60, so with offset 41 it is note 19, cell 21. The next line's E-2 is key 40,
    // which would need note -1.
    EXPECT_EQ(parse_cell_token("C-4", 41), 21);
    EXPECT_FALSE(parse_cell_token("E-2", 41)) << "below the lowest note of a 5x voice";
    // Cell 5 is note 3, key 3 + 1 = 4. Octave 0 begins at key 12, so the cell falls back to its
    // hex value.
    EXPECT_EQ(cell_token(5, 1), "$05") << "key 4 has no octave digit";
}

TEST(SongTools, SongTextNamesEachChannelsNotesByItsInstrument) {
    SongSource s = small_song(63);
    // A factor of 2 raises the key offset from 13 to 25, so cell 37 on channel 4 and cell 49 on
    // channel 0 both reach key 60 and must print the same name. Reading them back has to give two
    // different cells.
    s.instruments[4].modulator.multiplier = s.instruments[4].carrier.multiplier = 2;
    s.patterns[0].cells[0][0] = 49;   // C-4 on a 1x voice
    s.patterns[0].cells[0][4] = 37;   // C-4 on a 2x voice
    const std::string text = write_song_text(s);
    EXPECT_NE(text.find("00  C-4 | ... ... ... | C-4 ... ... ..."), std::string::npos) << text;
    EXPECT_EQ(parse_song_text(text).patterns[0].cells[0], s.patterns[0].cells[0]);

    // A note the channel's instrument cannot play is refused with its line, wherever the
    // instrument is defined.
    std::string low = text;
    // The search starts at the bar, which finds channel 4: channel 0's C-4 follows the row number
    // and has no bar before it. C-0 is key 12, below the lowest key 25 of a 2x voice.
    low.replace(low.find("| C-4 ..."), 5, "| C-0");
    try {
        parse_song_text(low);
        FAIL() << "accepted a note below the instrument's range";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("channel 4"), std::string::npos) << e.what();
    }
}

TEST(SongTools, InstrumentFieldsKeepEveryRegisterByte) {
    // Fills all 11 registers with the same byte, so any bit that the unpacked fields fail to hold
    // shows up as a difference, including bits that no named field would seem to need.
    for (int value = 0; value < 256; ++value) {
        std::array<uint8_t, 11> regs{};
        regs.fill(static_cast<uint8_t>(value));
        EXPECT_EQ(pack_instrument(unpack_instrument("X", regs)), regs) << value;
    }
}

TEST(SongTools, RowTimesFollowThePlayer) {
    SongSource s = small_song(63);
    s.patterns.push_back({1, s.patterns[0].cells});
    s.order = {{0, 2}, {1, 4}};
    const SongSchedule schedule = song_schedule(s);
    // Two order entries of 63 played rows each. The first runs at 2 ticks a row, so its row 62
    // falls at 62 * 2 = 124.
    ASSERT_EQ(schedule.rows.size(), 126u);   // row 63 never plays
    EXPECT_EQ(schedule.rows[62].tick, 124);
    // The step across an order change is 2 + 4 = 6 ticks, hence 124 + 6.
    EXPECT_EQ(schedule.rows[63].tick, 130);  // old duration plus new duration
    EXPECT_EQ(schedule.rows[63].order_pos, 1);
    // The second entry's last played row is at 130 + 62 * 4 = 378. Going back to the start is an
    // order change too, from 4 to 2, so the loop comes at 378 + 6 = 384.
    EXPECT_EQ(schedule.loop_tick, 130 + 63 * 4 + 2);
}

TEST(SongTools, DamagedOrOversizedFilesAreRefused) {
    SongSource s = small_song(63);
    std::vector<uint8_t> fmt = compile_fmt(s);
    // The cuts leave nothing, part of the header, the header without its lists, and a file that
    // lacks just its last pattern byte.
    for (size_t cut : {size_t{0}, size_t{100}, size_t{218}, fmt.size() - 1}) {
        const std::vector<uint8_t> part(fmt.begin(), fmt.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(decompile_fmt(part), std::runtime_error) << cut;
    }
    s.order[0].slot = 65;   // 64-row patterns have slots 0-64
    EXPECT_THROW(compile_fmt(s), std::runtime_error);
}

TEST(SongTools, ASourcePlayingASlotPastThePlayersStorageIsRefused) {
    testing::TempDir dir;
    SongSource s = small_song(63);
    std::string text = write_song_text(s);
    text.replace(text.find("play 0 "), 7, "play 65 ");   // 64-row patterns have slots 0-64
    dir.write("bad.song", std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_THROW(load_song_file(dir.file("bad.song")), std::runtime_error);
}

TEST(SongTools, TextErrorsNameTheLine) {
    // The bad cell stands in the last of the eight channels, so the row must be read to its end,
    // and lines count from 1.
    const std::string text = "rows 64\npattern 0\n00 C-4 ... ... ... ... ... ... X-1\n";
    try {
        parse_song_text(text);
        FAIL() << "accepted a bad cell";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

// The player's files read a NUL in a name as a space, so a source with one would not come back
// from its own compiled bytes: refused, with its line.
TEST(SongTools, ANulInAnInstrumentNameIsRefused) {
    std::string text = write_song_text(small_song(63));
    const size_t name = text.find("\"I3\"");
    ASSERT_NE(name, std::string::npos) << text;
    // Counts the newlines before the name instead of fixing a number, so the test holds when the
    // written text gains or loses lines above the instruments.
    const size_t line = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(name), '\n')) + 1;
    // The song text gets the four characters \x00 followed by a 3, not a raw NUL byte, so it is
    // the escape's result that has to be refused.
    text.replace(name, 4, "\"I\\x003\"");
    try {
        parse_song_text(text);
        FAIL() << "accepted a NUL in a name";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "line " + std::to_string(line) + ": an instrument name cannot hold \\x00 (use a space)");
    }
}

TEST(SongTools, TheShippedSongFitsThePlayer) {
    const SongSource song = load_song_file(song_path);
    EXPECT_EQ(song.last_row, 63);
    EXPECT_EQ(song.instruments[1].name, "BDRUM2");
    EXPECT_EQ(song.instruments[2].name, "SNARE1");
    EXPECT_EQ(song.instruments[3].name, "HIHAT1");
    // The player leaves row 63 out, so a cell there would be lost without a sound.
    for (const StoredPattern& p : song.patterns)
        for (uint8_t cell : p.cells[63]) EXPECT_EQ(cell, 0) << "slot " << p.slot;
    const double seconds = song_schedule(song).loop_tick / timer_ticks_per_second;
    EXPECT_GT(seconds, 140.0);
    EXPECT_LT(seconds, 300.0);
}

TEST(SongTools, SceneStartsCountFromTheFirstSceneAcrossTickWraps) {
    // The last number of a scene line is a 16-bit tick count. From 65530 to 20 it wraps, 20 +
    // 65536 - 65530 = 26, and end_screen comes 20 later at 46. Lines that are not scene lines are
    // passed over.
    const std::vector<SceneStart> scenes = scene_starts_from_frame_log(
        "1 13h 00\nscene intro_credits 0 65530\n2 13h 00\nscene space_poem 70 20\nscene end_screen 90 40\n");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "intro_credits");
    EXPECT_EQ(scenes[0].tick, 0);
    EXPECT_EQ(scenes[1].tick, 26);
    EXPECT_EQ(scenes[2].name, "end_screen");
    EXPECT_EQ(scenes[2].tick, 46);
    EXPECT_THROW(scene_starts_from_frame_log("1 13h 00\n"), std::runtime_error);
    EXPECT_THROW(scene_starts_from_frame_log("scene space_poem x 1\n"), std::runtime_error);
    // A log no run could write would ask for a roll of gigabytes (a pixel a tick): refused.
    std::string far = "scene intro_credits 0 0\n";
    for (int k = 1; k <= 3; ++k) far += "scene s" + std::to_string(k) + " 0 " + std::to_string(k % 2 ? 65535 : 0) + "\n";
    try {
        scene_starts_from_frame_log(far);
        FAIL() << "took a scene an hour after the first";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "frame log line 2: a scene 65535 ticks after the first, more than a run has");
    }
    EXPECT_THROW(scene_starts_from_frame_log("scene " + std::string(100, 'x') + " 0 0\n"), std::runtime_error);
}

// Counts the set bits of the glyphs, which equals the lit pixels of a text drawn unscaled with
// nothing over it. The index is cast to unsigned because a plain char may be negative.
int glyph_pixels(const std::string& text) {
    int n = 0;
    for (char c : text)
        for (uint8_t row : rom_font_8x8[static_cast<uint8_t>(c)]) n += __builtin_popcount(row);
    return n;
}

TEST(SongTools, ThePianoRollNamesPitchesAndScenes) {
    SongSource s = small_song(63);
    s.patterns[0].cells[0][0] = 49;   // C-4, alone in channel 0: the lane spans A#3 to D-4
    const RollImage roll = draw_piano_roll(s, 0, {{"space_poem", 50}});
    // Counts the pixels that are not black in a rectangle whose right and bottom edges are left
    // out. Column skip_x is not counted; -1 matches no column.
    auto lit = [&](int x0, int y0, int x1, int y1, int skip_x) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &roll.rgb[(static_cast<size_t>(y) * roll.width + x) * 3];
                if (x != skip_x && (p[0] | p[1] | p[2])) ++n;
            }
        return n;
    };
    const int lanes_bottom = roll.height - roll_axis_height;
    EXPECT_EQ(lit(0, roll_scene_strip, roll_label_width, lanes_bottom, -1), glyph_pixels("C-4"));
    // One pixel a tick, starting right of the label column, puts a scene at tick 50 here.
    const int scene_x = roll_label_width + 50;
    // The scene's line runs through the strip that holds its name, so its column is skipped to
    // leave the name's pixels alone.
    EXPECT_EQ(lit(0, 0, roll.width, roll_scene_strip, scene_x), glyph_pixels("space_poem"));
    EXPECT_EQ(lit(scene_x, 0, scene_x + 1, lanes_bottom, -1), lanes_bottom) << "the scene line crosses every lane";
    // The time axis: "0" at the start, "s" and "bar" in the label column, bar 1 at time 0.
    EXPECT_EQ(lit(0, lanes_bottom, roll_label_width, roll.height, -1), glyph_pixels("s") + glyph_pixels("bar"));
    // Strictly more than the digits of time 0 and bar 1, so an axis with nothing but those two
    // digits here would fail.
    EXPECT_GT(lit(roll_label_width, lanes_bottom, roll_label_width + 12, roll.height, -1), glyph_pixels("01"));
}

// roll --archive: the scene starts of a run of that archive, under whatever name; one that is
// not there is named, and the rolls are drawn without scene starts.
TEST(SongTools, RollTakesTheSceneStartsOfTheArchiveGiven) {
    const std::string build = HOLLOMER_BUILD_DIR;
    testing::TempDir dir;
    std::filesystem::copy_file(build + "/HOLLOMER.BIN", dir.file("renamed.dat"));
    // Changing into the temporary folder makes the relative archive name resolve there and puts
    // the r-*.png files there too. Both output streams are captured, so a successful run must
    // print nothing besides the echoed status.
    const std::string roll = "cd '" + dir.path() + "' && '" + build + "/tools/song/hollomer-song' roll '" + song_path +
                             "' r --archive=";
    EXPECT_EQ(testing::command_output(roll + "renamed.dat 2>&1; echo \"status $?\""), "status 0\n");
    EXPECT_TRUE(testing::path_exists(dir.file("r-all.png")));
    // The demo's own message comes first, then the tool's. The tool still ends with status 0,
    // because a missing run costs the rolls their scene starts and nothing else.
    EXPECT_EQ(testing::command_output(roll + "gone.dat 2>&1; echo \"status $?\""),
              "hollomer: Cannot find gone.dat\n"
              "hollomer-song: no scene starts in the rolls: the demo's run with gone.dat ended with status 1; "
              "--frame-log=FILE takes them from a frame log\nstatus 0\n");
}

}  // namespace
}  // namespace hollomer
