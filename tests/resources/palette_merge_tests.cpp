// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "resources/palette_merge.h"

namespace hollomer {
namespace {

// Checks the merge of two images into one, in which each distinct pair of colours at the same
// pixel gets a number and each output palette gets that pair's colour from its own input palette.
// The ramp gives entry i the value i mod 64 in all three components, so an expected colour can be
// read off its index.
Palette ramp() {
    Palette p{};
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i / 3 % 64);
    return p;
}

TEST(PaletteMerge, IdenticalImagesNumberColoursInOrderOfFirstAppearance) {
    std::vector<uint8_t> image = {0, 5, 5, 9, 0, 9, 7};
    std::vector<uint8_t> out(image.size(), 0xEE);
    Palette pa = ramp(), oa{}, ob{};
    // A marker in both outputs, to show that the merge leaves entry 0 alone.
    oa[0] = ob[0] = 42;
    merge_palettes(256, 7, image, pa, image, pa, out, oa, ob);
    // Numbers start at 1: colour 0 becomes 1, 5 becomes 2, 9 becomes 3 and 7 becomes 4, and
    // repeats reuse their number.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 2, 3, 1, 3, 4}));
    EXPECT_EQ(oa[0], 42);  // entry 0 is never written
    EXPECT_EQ(ob[0], 42);
    for (int k = 1; k <= 4; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(oa[3 * k + c], ob[3 * k + c]);
    EXPECT_EQ(oa[3 * 2], 5);  // pair 2 is colour 5
}

TEST(PaletteMerge, StopsAtTheLimitLeavingTheRestUntouched) {
    std::vector<uint8_t> a(140), b(140, 0);
    // The second image is all zero, so the first alone decides how many pairs there are.
    for (int i = 0; i < 140; ++i) a[i] = static_cast<uint8_t>(i % 70);  // 70 pairs, then repeats
    std::vector<uint8_t> out(140, 0xEE);
    Palette pa = ramp(), pb = ramp(), oa{}, ob{};
    merge_palettes(64, 140, a, pa, b, pb, out, oa, ob);
    // The limit of 64 counts the unused entry 0, which leaves numbers 1 to 63. The 64th pair, at
    // pixel 63, ends the whole pass, so even pixels from 70 on, whose pairs already have numbers,
    // stay untouched.
    for (int i = 0; i < 63; ++i) EXPECT_EQ(out[i], i + 1);
    for (int i = 63; i < 140; ++i) EXPECT_EQ(out[i], 0xEE) << i;
}

TEST(PaletteMerge, ALimitBelowOneAssignsNoPairs) {
    std::vector<uint8_t> a(300), b(300, 0);
    for (int i = 0; i < 300; ++i) a[i] = static_cast<uint8_t>(i);  // more new pairs than slots
    Palette pa = ramp(), oa{}, ob{};
    for (int limit : {0, -1}) {
        std::vector<uint8_t> out(300, 0xEE);
        merge_palettes(limit, 300, a, pa, b, pa, out, oa, ob);
        EXPECT_EQ(out, std::vector<uint8_t>(300, 0xEE)) << "limit " << limit;
        EXPECT_EQ(oa, Palette{}) << "limit " << limit;
    }
}

}  // namespace
}  // namespace hollomer
