// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "resources/text_transition.h"

namespace hollomer {
namespace {

TEST(TextTransition, RisesRowByRowOverFourHundredRetraces) {
    reset_machine();
    set_text_mode();
    TextScreen old_screen{}, new_screen{};
    for (int i = 0; i < text_screen_bytes; ++i) new_screen[i] = static_cast<uint8_t>(i / 160 + 'A');
    std::vector<int> shifts;
    std::vector<uint8_t> first_cell;
    pc().hooks.on_retrace = [&] {
        shifts.push_back(pc().crtc.preset_row_scan);
        first_cell.push_back(pc().text[0]);
    };
    text_screen_reveal(old_screen, new_screen);
    ASSERT_EQ(shifts.size(), 400u);
    EXPECT_EQ(pc().clock.retraces, 400);
    // The register is written right after each wait, so retrace f sees the shift set after the
    // wait before it: 0, 1, ..., 15 in every row.
    for (int f = 0; f < 400; ++f) ASSERT_EQ(shifts[f], f % 16) << f;
    auto page = text_page(0);
    EXPECT_TRUE(std::equal(new_screen.begin(), new_screen.end(), page.begin()));
    EXPECT_TRUE(std::equal(new_screen.begin() + 3840, new_screen.end(), page.begin() + 4000));
    EXPECT_EQ(pc().crtc.preset_row_scan, 0);
    EXPECT_EQ(first_cell[16], 0);  // after one row the old (zero) rows still fill the top
}

}  // namespace
}  // namespace hollomer
