// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "host/window/window_layout.h"

namespace hollomer {
namespace {

// Checks the arithmetic that turns a desktop or window size into the size and place of a 4:3
// picture; no window is opened. The first test covers the step chosen for a desktop, the next two
// the picture placed at a whole step or at the largest size that fits. The last covers
// window_picture, which chooses between those layouts and names the multiple of 320x200 to shrink
// from. The tables are walked with EXPECT, so one wrong row does not hide the rows after it.
TEST(WindowLayout, DesktopGivesWholeStepsPreferringEvenRows) {
    struct Case {
        int desktop_w, desktop_h;
        int scale;  // the window is 320 scale x 240 scale
    };
    const Case cases[] = {
        {1600, 1200, 5},  // 5x horizontally, 6x vertically
        {1920, 1200, 5},
        {1920, 1080, 4},  // no multiple of 5 fits: the largest step
        {2560, 1440, 5},  // 6 fits but gives uneven rows
        {3840, 2160, 5},
        {3200, 2400, 10},
        {1280, 1024, 4},
        {1024, 768, 3},
        {640, 480, 2},
        {320, 240, 1},
        {300, 200, 1},  // smaller than one step: still a window
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferred_scale(c.desktop_w, c.desktop_h), c.scale)
            << c.desktop_w << "x" << c.desktop_h;
}

TEST(WindowLayout, PictureIsCentredAt4To3) {
    struct Case {
        const char* what;
        int out_w, out_h, scale;
        PictureRect expected;
    };
    // Scale 0 leaves the step to the function: 1700x1250 holds 5 steps each way, and the spare 100
    // columns and 50 rows are halved into the margins 50 and 25.
    const Case cases[] = {
        {"exact window", 1600, 1200, 0, {0, 0, 1600, 1200}},
        {"resized window keeps the largest whole step", 1700, 1250, 0, {50, 25, 1600, 1200}},
        {"1080p fullscreen", 1920, 1080, 4, {320, 60, 1280, 960}},
        {"1440p fullscreen at the even-row step", 2560, 1440, 5, {480, 120, 1600, 1200}},
        {"a given step too large for the screen", 1920, 1080, 7, {320, 60, 1280, 960}},
        {"smaller than one step", 200, 100, 0, {33, 0, 133, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centred_picture(c.out_w, c.out_h, c.scale), c.expected) << c.what;
}

TEST(WindowLayout, FitTakesTheLargest4To3PictureWhateverItsStep) {
    struct Case {
        const char* what;
        int out_w, out_h;
        PictureRect expected;
    };
    // For 1100x900 the width decides: 1100 * 3 / 4 = 825 rows, and half of the 75 spare rows is
    // rounded down to 37.
    const Case cases[] = {
        {"1080p: the whole height", 1920, 1080, {240, 0, 1440, 1080}},
        {"a tall window: the whole width", 1100, 900, {0, 37, 1100, 825}},
        {"a whole step stays one", 1600, 1200, {0, 0, 1600, 1200}},
        {"tiny", 200, 100, {33, 0, 133, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_picture(c.out_w, c.out_h), c.expected) << c.what;
}

TEST(WindowLayout, FittedPicturesThatAreNoWholeStepAreShrunkFromWholeMultiples) {
    struct Case {
        const char* what;
        int out_w, out_h;
        bool fit, fullscreen;
        WindowPicture expected;
    };
    // The multiple is rounded up on each axis, so the picture is only ever shrunk: 1440 / 320 =
    // 4.5 gives 5 and 1080 / 200 = 5.4 gives 6. A whole step carries nullopt.
    const Case cases[] = {
        {"1080p fitted: from 1600x1200", 1920, 1080, true, false, {{240, 0, 1440, 1080}, Mode13hMultiple{5, 6}}},
        {"700x525 fitted: from 960x600", 700, 525, true, false, {{0, 0, 700, 525}, Mode13hMultiple{3, 3}}},
        {"smaller than a step: from 320x200", 200, 100, true, false, {{33, 0, 133, 100}, Mode13hMultiple{1, 1}}},
        {"a fitted whole step as it is", 1600, 1200, true, false, {{0, 0, 1600, 1200}, std::nullopt}},
        {"a window keeps its largest whole step", 2560, 1440, false, false, {{320, 0, 1920, 1440}, std::nullopt}},
        {"fullscreen takes the even-row step", 2560, 1440, false, true, {{480, 120, 1600, 1200}, std::nullopt}},
        {"whole steps never shrink, even when none fits", 200, 100, false, false, {{33, 0, 133, 100}, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(window_picture(c.out_w, c.out_h, c.fit, c.fullscreen), c.expected) << c.what;
}

}  // namespace
}  // namespace hollomer
