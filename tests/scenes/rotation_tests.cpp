// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "scenes/rotation.h"

namespace hollomer {
namespace {

// The turn shared by the star field and the vector balls: about x, then y, then z, each result
// rounded to an integer (halves to even) before the next turn reads it.
TEST(Rotation, AxisOrderSignsAndRoundingAfterEachTurn) {
    const Turn none{1, 0}, quarter{0, 1};
    struct Case {
        const char* what;
        RotatedPoint in;
        Turn x, y, z;
        RotatedPoint out;
    };
    const Case cases[] = {
        {"quarter turn about x: y' = -z, z' = y", {1, 2, 3}, quarter, none, none, {1, -3, 2}},
        {"quarter turn about y: x' = z, z' = -x", {1, 2, 3}, none, quarter, none, {3, 2, -1}},
        {"quarter turn about z: x' = -y, y' = x", {1, 2, 3}, none, none, quarter, {-2, 1, 3}},
        {"x first, then y, then z", {1, 2, 3}, quarter, quarter, quarter, {3, 2, -1}},
        {"halves go to the even neighbour", {0, 5, 0}, {0.5, 0}, none, none, {0, 2, 0}},
        {"negative halves too", {0, -3, -5}, {0.5, 0}, none, none, {0, -2, -2}},
        // y1 = rnd(1.5) = 2, then x2 = -y1 x 1.5 = -3 (from the unrounded 1.5 it would be -2).
        {"each turn reads the rounded result of the last", {0, 3, 0}, {0.5, 0.5}, none, {0, 1.5}, {-3, 0, 2}},
    };
    for (const Case& c : cases) {
        const RotatedPoint r = rotate_xyz(c.in.x, c.in.y, c.in.z, c.x, c.y, c.z);
        EXPECT_EQ(r.x, c.out.x) << c.what;
        EXPECT_EQ(r.y, c.out.y) << c.what;
        EXPECT_EQ(r.z, c.out.z) << c.what;
    }
}

}  // namespace
}  // namespace hollomer
