// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/terminal/ansi_text.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "scenes/scenes.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::open_test_archive;
using testing::TempDir;

// Runs the closing scene against the emulated machine and inspects the text pages it leaves
// behind. The scene ends by throwing ProgramEnd, so each test catches that and then reads the
// final state, while a retrace hook records the frames in between. This helper builds an 80 by 25
// screen of two bytes per cell, character then attribute, with attributes from 1 to 251 so that no
// cell is entirely zero.
std::vector<uint8_t> end_text() {
    std::vector<uint8_t> screen(4000);
    for (int cell = 0; cell < 2000; ++cell) {
        screen[2 * cell] = static_cast<uint8_t>(cell * 7 + 3);
        screen[2 * cell + 1] = static_cast<uint8_t>(cell % 251 + 1);
    }
    return screen;
}

TEST(EndScreen, PauseRevealCursorAndKeysDrained) {
    TempDir dir;
    open_test_archive(dir, {{"A.DAT", {1, 2, 3}}, {"END.SCR", end_text()}});
    // Starting in graphics mode makes the later check for text mode prove that the scene switched.
    set_graphics_mode();
    // Keys already waiting, one of them with character code 0, which the scene has to remove
    // before it ends.
    pc().keys = {{'a', 30}, {0, 72}, {13, 28}};
    std::vector<std::vector<uint8_t>> frames;
    pc().hooks.on_retrace = [&] {
        auto page = text_page(0);
        // 4160 bytes are the 25 visible rows plus the row below them, where the next line waits to
        // scroll in.
        frames.emplace_back(page.begin(), page.begin() + 4160);
    };
    // No exit status set by the scene may be confused with this start value: if nothing is thrown,
    // the check for 0 fails.
    int status = -1;
    try {
        end_screen();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 0);
    // 60 frames of pause and 400 of scrolling, 25 rows of 16 lines each.
    ASSERT_EQ(frames.size(), 460u);
    EXPECT_EQ(pc().clock.retraces, 460);
    // Sixty frames of the cleared grey screen, then the blank screen with the first row below it.
    for (int cell = 0; cell < 2000; ++cell) {
        ASSERT_EQ(frames[59][2 * cell], ' ');
        ASSERT_EQ(frames[59][2 * cell + 1], 0x07);
    }
    EXPECT_TRUE(std::all_of(frames[60].begin(), frames[60].begin() + 4000, [](uint8_t b) { return b == 0; }));
    const auto expected = end_text();
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 160, frames[60].begin() + 4000));
    auto page0 = text_page(0);
    auto page2 = text_page(2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page0.begin()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page2.begin()));
    // By the last frame the final row of the text is the one waiting below the screen.
    EXPECT_TRUE(std::equal(expected.end() - 160, expected.end(), frames[459].begin() + 4000));
    EXPECT_TRUE(pc().keys.empty());
    EXPECT_EQ(pc().mode, DisplayMode::text);
    EXPECT_EQ(pc().crtc.preset_row_scan, 0);
    EXPECT_EQ(pc().console.cursor_row, 22);
    EXPECT_EQ(pc().console.cursor_column, 0);
}

TEST(EndScreen, MissingEntryEndsOnABlackScreen) {
    TempDir dir;
    // The filler is longer than a 4000-byte screen, so a load that wrongly read from the archive
    // would leave 0x41 on the page.
    open_test_archive(dir, {{"A.DAT", std::vector<uint8_t>(5000, 0x41)}});
    EXPECT_THROW(end_screen(), ProgramEnd);
    auto page0 = text_page(0);
    EXPECT_TRUE(std::all_of(page0.begin(), page0.begin() + 4000, [](uint8_t b) { return b == 0; }));
}

TEST(EndScreen, ShortEntryReadsZerosPastTheFileEnd) {
    TempDir dir;
    // The entry is the last data in the file, so the remaining 3996 bytes of the screen lie past
    // its end.
    open_test_archive(dir, {{"END.SCR", {'H', 0x4F, 'i', 0x4F}}});
    EXPECT_THROW(end_screen(), ProgramEnd);
    auto page0 = text_page(0);
    EXPECT_EQ(page0[0], 'H');
    EXPECT_EQ(page0[3], 0x4F);
    EXPECT_TRUE(std::all_of(page0.begin() + 4, page0.begin() + 4000, [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace hollomer
