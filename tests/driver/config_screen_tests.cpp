// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/config_screen.h"
#include "driver/options.h"
#include "runtime/run_state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "resources/text_transition.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::open_test_archive;
using testing::TempDir;

// Drives the configuration screen with scripted keys on the simulated machine and checks what it
// draws, what it returns and how many retraces it takes. run_config hooks the moment the screen
// finds the key buffer empty: it stores the text page, then supplies the next key, so a test can
// look at the screen between keys. expect_menu compares such a page with the headings and items
// tables and the picture around them. Two tests go through choose_options to see when the sound
// card is probed, and one copies the page at each retrace to follow the scrolling.
constexpr KeyPress up{0, 72}, down{0, 80}, enter{13, 28}, space{32, 57}, esc{27, 1};
constexpr KeyPress left{0, 75}, tab{9, 15}, letter_a{'a', 30};

// A picture where every cell is distinct enough to show what the menus covered.
std::vector<uint8_t> test_picture() {
    std::vector<uint8_t> picture(4000);
    for (int cell = 0; cell < 2000; ++cell) {
        // The 50 characters run from '#' to 'T'. As 80 is not a multiple of 50, a cell differs
        // from the one above it: cell 80 is '#' + 30 = 'A'.
        picture[2 * cell] = static_cast<uint8_t>('#' + cell % 50);
        // An attribute the menus do not use, so a leftover menu cell shows up.
        picture[2 * cell + 1] = 0x1E;
    }
    return picture;
}

// The text page and the retrace count each time the screen waits for a key.
struct Snapshot {
    std::vector<uint8_t> page;
    int64_t retraces;
};

struct ConfigRun {
    std::vector<Snapshot> snapshots;       // snapshots[k]: waiting for key k
    bool ended = false;
    MusicDevice device;
    VsyncMode vsync;
    int16_t oldskool;
};

ConfigRun run_config(std::vector<KeyPress> keys, MusicDevice device = MusicDevice::adlib,
                     VsyncMode vsync = VsyncMode::always, int16_t oldskool = 0,
                     bool with_picture = true) {
    static TempDir dir;
    std::vector<testing::TestEntry> entries = {{"OTHER.DAT", std::vector<uint8_t>(50, 0x77)}};
    if (with_picture) entries.push_back({"CONFIG.SCR", test_picture()});
    open_test_archive(dir, entries);
    ConfigRun run;
    size_t next = 0;
    // The page is stored before the key is supplied, so snapshots[0] is the first view and
    // snapshots[k] shows the effect of keys 0 to k - 1.
    pc().hooks.on_key_poll_empty = [&] {
        auto page = text_page(0);
        run.snapshots.push_back({std::vector<uint8_t>(page.begin(), page.begin() + 4000),
                                 pc().clock.retraces});
        // Not a ProgramEnd, so it passes the catch below and fails the test instead of polling
        // forever.
        if (next == keys.size()) throw std::runtime_error("the screen wants more keys");
        pc().keys.push_back(keys[next++]);
    };
    try {
        run_config_screen(device, vsync, oldskool);
    } catch (const ProgramEnd&) {
        run.ended = true;
    }
    run.device = device;
    run.vsync = vsync;
    run.oldskool = oldskool;
    return run;
}

// Keys delivered one per empty poll; a screen that wants more fails instead of hanging.
void script_keys(std::vector<KeyPress> keys) {
    // The lambda holds its own copy of the keys and its own index, as it runs after script_keys
    // has returned; mutable lets the index advance.
    pc().hooks.on_key_poll_empty = [keys, next = size_t{0}]() mutable {
        if (next == keys.size()) throw std::runtime_error("the screen wants more keys");
        pc().keys.push_back(keys[next++]);
    };
}

// Rows and columns count from 1, as in the tables below. Row 5, column 6 is cell 4 * 80 + 5 = 325,
// so its character is byte 650 and its attribute byte 651.
std::string text_at(const std::vector<uint8_t>& page, int row, int column, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += static_cast<char>(page[((row - 1) * 80 + column - 1 + i) * 2]);
    return s;
}

// The attribute of a text when all its cells share it, else -1.
int attribute_of(const std::vector<uint8_t>& page, int row, int column, size_t length) {
    const int first = page[((row - 1) * 80 + column - 1) * 2 + 1];
    for (size_t i = 1; i < length; ++i)
        if (page[((row - 1) * 80 + column - 1 + i) * 2 + 1] != first) return -1;
    return first;
}

struct Placed {
    int row, column;
    std::string text;
};

// The index is the selection number: 0 to 2 are the menus, 3 is the start button. The spaces
// around a heading belong to it and take its colour.
const Placed headings[4] = {{5, 6, " Music Device "},
                            {12, 6, " Wait for Vertical Retrace "},
                            {18, 6, " Enable OldSk00L Graphics "},
                            {23, 31, " Enter the Meridian "}};
// The position in a list is the value's number, so the second music item, Adlib, stands for device
// 1.
const std::vector<Placed> items[3] = {
    {{6, 4, "None"}, {7, 4, "Adlib"}, {8, 4, "Sound Blaster"}, {9, 4, "MPU-401 (MIDI)"}},
    {{13, 4, "Never"}, {14, 4, "During Fades Only"}, {15, 4, "When Necessary"}, {16, 4, "Always"}},
    {{19, 4, "No"}, {20, 4, "Yes"}},
};

// Checks the whole menu on a page: every text in place in its colours, every other cell the
// picture's.
void expect_menu(const std::vector<uint8_t>& page, int selection, int device, int vsync, int oldskool,
                 const std::string& when) {
    SCOPED_TRACE(when);
    std::vector<bool> covered(2000, false);
    auto cover = [&](const Placed& p) {
        for (size_t i = 0; i < p.text.size(); ++i) covered[(p.row - 1) * 80 + p.column - 1 + i] = true;
    };
    for (int h = 0; h < 4; ++h) {
        EXPECT_EQ(text_at(page, headings[h].row, headings[h].column, headings[h].text.size()), headings[h].text);
        // A selected heading is black on green (0x20), the others bright green on black (0x0A).
        EXPECT_EQ(attribute_of(page, headings[h].row, headings[h].column, headings[h].text.size()),
                  h == selection ? 0x20 : 0x0A)
            << headings[h].text;
        cover(headings[h]);
    }
    const int values[3] = {device, vsync, oldskool};
    for (int menu = 0; menu < 3; ++menu)
        for (size_t v = 0; v < items[menu].size(); ++v) {
            const Placed& item = items[menu][v];
            EXPECT_EQ(text_at(page, item.row, item.column, item.text.size()), item.text);
            // The current value is white (0x0F) and the rest green (0x02), whichever menu is
            // selected.
            EXPECT_EQ(attribute_of(page, item.row, item.column, item.text.size()),
                      static_cast<int>(v) == values[menu] ? 0x0F : 0x02)
                << item.text;
            cover(item);
        }
    const auto picture = test_picture();
    for (int cell = 0; cell < 2000; ++cell) {
        if (covered[cell]) continue;
        // ASSERT leaves this function at the first wrong cell, so one shifted page does not report
        // hundreds of failures; the calling test goes on.
        ASSERT_EQ(page[2 * cell], picture[2 * cell]) << "cell " << cell;
        ASSERT_EQ(page[2 * cell + 1], picture[2 * cell + 1]) << "cell " << cell;
    }
}

TEST(ConfigScreen, FirstViewShowsTheCommandLineValuesAndTheStartButton) {
    ConfigRun run = run_config({enter});
    ASSERT_FALSE(run.ended);
    ASSERT_EQ(run.snapshots.size(), 1u);
    // The picture scrolls in over 25 rows at 16 retraces each, which makes 400.
    EXPECT_EQ(run.snapshots[0].retraces, 400);
    expect_menu(run.snapshots[0].page, 3, 1, 3, 0, "first view");
    EXPECT_FALSE(pc().console.cursor_visible);
    EXPECT_EQ(run.device, MusicDevice::adlib);
    EXPECT_EQ(run.vsync, VsyncMode::always);
    EXPECT_EQ(run.oldskool, 0);
    // The plain picture scrolls out to a screen of zero bytes; page 2 keeps the picture.
    EXPECT_EQ(pc().clock.retraces, 800);
    auto page0 = text_page(0);
    // 4160 bytes are 26 rows of 160: the visible page and the row below it that the scroll uses.
    EXPECT_TRUE(std::all_of(page0.begin(), page0.begin() + 4160, [](uint8_t b) { return b == 0; }));
    auto page2 = text_page(2);
    EXPECT_TRUE(std::equal(page2.begin(), page2.begin() + 4000, test_picture().begin()));
    EXPECT_EQ(pc().crtc.preset_row_scan, 0);
}

TEST(ConfigScreen, SelectionWrapsBothWaysAndOtherKeysOnlyRedraw) {
    // From 3, five ups give 2, 1, 0, 3, 2 and two downs give 3, 0. The next three keys leave 0 in
    // place, and three downs lead back to the start button, where Enter ends the screen.
    const std::vector<KeyPress> keys = {up, up, up, up, up, down, down, left, tab, letter_a, down, down, down, enter};
    // Selection while waiting for each key.
    const int expected[] = {3, 2, 1, 0, 3, 2, 3, 0, 0, 0, 0, 1, 2, 3};
    ConfigRun run = run_config(keys);
    ASSERT_FALSE(run.ended);
    ASSERT_EQ(run.snapshots.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        expect_menu(run.snapshots[k].page, expected[k], 1, 3, 0, "before key " + std::to_string(k));
    EXPECT_EQ(run.device, MusicDevice::adlib);
}

TEST(ConfigScreen, EnterAndSpaceStepEachValueAndWrap) {
    for (KeyPress press : {enter, space}) {
        SCOPED_TRACE(press.character == 13 ? "enter" : "space");
        // The first down wraps from the start button to the music menu. Key 7 changes the retrace
        // value, keys 9 to 11 switch oldskool on, off and on, and key 13 starts. A key's effect is
        // seen one snapshot later, so key 7 is checked in snapshots[8].
        const std::vector<KeyPress> keys = {down, press, press, press, press, press,
                                            down, press, down, press, press, press, down, press};
        ConfigRun run = run_config(keys);
        ASSERT_FALSE(run.ended);
        ASSERT_EQ(run.snapshots.size(), keys.size());
        // Five presses on the music menu from Adlib: Sound Blaster, MPU-401, None, Adlib, Sound Blaster.
        const int devices[] = {2, 3, 0, 1, 2};
        for (int i = 0; i < 5; ++i)
            expect_menu(run.snapshots[2 + i].page, 0, devices[i], 3, 0, "music press " + std::to_string(i));
        expect_menu(run.snapshots[8].page, 1, 2, 0, 0, "retrace from Always to Never");
        expect_menu(run.snapshots[10].page, 2, 2, 0, 1, "oldskool on");
        expect_menu(run.snapshots[12].page, 2, 2, 0, 1, "oldskool off and on again");
        EXPECT_EQ(run.device, MusicDevice::sound_blaster);
        EXPECT_EQ(run.vsync, VsyncMode::never);
        EXPECT_EQ(run.oldskool, 1);
        EXPECT_EQ(pc().clock.retraces, 800);
    }
}

TEST(ConfigScreen, EscEndsAtOnceWithAGreyScreen) {
    // Down and Enter change None to Adlib on the screen, and Esc then drops that change.
    ConfigRun run = run_config({down, enter, esc}, MusicDevice::none, VsyncMode::fades_only, 1);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.snapshots.size(), 3u);
    EXPECT_EQ(pc().clock.retraces, 400);     // no second transition
    EXPECT_EQ(pc().mode, DisplayMode::text);
    auto page = text_page(0);
    for (int cell = 0; cell < 2000; ++cell) {
        ASSERT_EQ(page[2 * cell], ' ');
        ASSERT_EQ(page[2 * cell + 1], 0x07);
    }
    // The values given in are left as they were.
    EXPECT_EQ(run.device, MusicDevice::none);
    EXPECT_EQ(run.vsync, VsyncMode::fades_only);
    EXPECT_EQ(run.oldskool, 1);
}

TEST(ConfigScreen, EscFromTheCommandLineLeavesTheOptionsUnsetAndProbesNothing) {
    static TempDir dir;
    open_test_archive(dir, {{"CONFIG.SCR", test_picture()}});
    int probes = 0;
    option_services().probe_sb = [&] { ++probes; return uint16_t{0x220}; };
    script_keys({esc});
    // The tail names a Sound Blaster without a port, which would need the probe; Esc comes before
    // that point.
    set_command_tail("-sb -vsync1");
    bool ended = false;
    try {
        choose_options();
    } catch (const ProgramEnd& end) {
        ended = true;
        EXPECT_EQ(end.status, 0);
    }
    option_services() = {};
    EXPECT_TRUE(ended);
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(run_state().options.output_port, 0);
    EXPECT_EQ(run_state().options.output_kind, MusicOutputKind::none);
}

TEST(ConfigScreen, ChoosingSoundBlasterProbesForTheCard) {
    static TempDir dir;
    open_test_archive(dir, {{"CONFIG.SCR", test_picture()}});
    int probes = 0;
    option_services().probe_sb = [&] { ++probes; return uint16_t{0x240}; };
    // Down goes to the music menu, Enter steps Adlib to Sound Blaster, up wraps back to the start
    // button and Enter starts.
    script_keys({down, enter, up, enter});
    set_command_tail("-vsync2");
    choose_options();
    option_services() = {};
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(run_state().options.music_device, MusicDevice::sound_blaster);
    EXPECT_EQ(run_state().options.output_kind, MusicOutputKind::fm_chip);
    EXPECT_EQ(run_state().options.output_port, 0x248);
    EXPECT_EQ(run_state().options.vsync_mode, VsyncMode::when_necessary);
}

TEST(ConfigScreen, TheOldScreenScrollsAwayUnderThePicture) {
    static TempDir dir;
    open_test_archive(dir, {{"CONFIG.SCR", test_picture()}});
    auto page = text_page(0);
    page[0] = 'C';
    page[1] = 0x07;
    page[2 * 80 * 24] = 'Z';
    std::vector<std::vector<uint8_t>> frames;
    pc().hooks.on_retrace = [&] {
        auto p = text_page(0);
        frames.emplace_back(p.begin(), p.begin() + 4160);
    };
    script_keys({enter});
    MusicDevice device = MusicDevice::adlib;
    VsyncMode vsync = VsyncMode::always;
    int16_t oldskool = 0;
    run_config_screen(device, vsync, oldskool);
    // Two scrolls of 400 retraces, in and out. A row takes 16, so by frames[16] the Z has moved
    // from byte 3840 to 3680.
    ASSERT_EQ(frames.size(), 800u);
    // First frame: the old screen as it was, the picture's top row below it.
    EXPECT_EQ(frames[0][0], 'C');
    EXPECT_EQ(frames[0][2 * 80 * 24], 'Z');
    EXPECT_EQ(frames[0][4000], test_picture()[0]);
    // After the first row: the old screen moved up one row, the picture's first row at the bottom.
    EXPECT_EQ(frames[16][2 * 80 * 23], 'Z');
    EXPECT_EQ(frames[16][2 * 80 * 24], test_picture()[0]);
}

TEST(ConfigScreen, MissingPictureGivesABlackBackground) {
    // Without CONFIG.SCR the archive still holds another entry, and the menus are drawn over zero
    // bytes.
    ConfigRun run = run_config({enter}, MusicDevice::adlib, VsyncMode::always, 0, false);
    ASSERT_EQ(run.snapshots.size(), 1u);
    const auto& page = run.snapshots[0].page;
    EXPECT_EQ(text_at(page, 5, 6, 14), " Music Device ");
    EXPECT_EQ(page[0], 0);
    EXPECT_EQ(page[1], 0);
    EXPECT_EQ(page[3999], 0);
}

}  // namespace
}  // namespace hollomer
