// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"

namespace hollomer {
namespace {

// Pins the random sequence and the trigonometry tables to exact values, with no tolerance, so a
// change in the arithmetic shows at once. Both live in the run state, so each test resets that
// before it seeds or builds.
TEST(Random, SeededSequenceIsFixed) {
    reset_run_state();
    seed_random();
    EXPECT_EQ(run_state().random_state, 0x107600u);
    const uint32_t states[] = {0xEA3CC3, 0xDFB47A, 0xA6E955};
    std::vector<float> first_run;
    for (uint32_t expected : states) {
        first_run.push_back(next_random());
        EXPECT_EQ(run_state().random_state, expected);
    }
    // 0xEA3CC3 is 15350979, so the result is the new state divided by 2^24, and always below 1.
    EXPECT_EQ(first_run[0], 15350979.0f / 16777216.0f);
    reset_run_state();
    seed_random();
    for (float v : first_run) EXPECT_EQ(next_random(), v);
}

TEST(Trig, TablesUseTheShortPiAndLeaveSlot360Empty) {
    reset_run_state();
    build_trig_tables();
    const TrigTables& t = run_state().trig;
    // Slot 360 is not a copy of slot 0, where the cosine is 1, so an angle must be brought below
    // 360 before a lookup.
    EXPECT_EQ(t.cos[360], 0.0f);
    EXPECT_EQ(t.sin[360], 0.0f);
    EXPECT_EQ(t.sin160[360], 0.0f);
    EXPECT_EQ(t.cos160[360], 0.0f);
    EXPECT_NE(t.cos[90], 0.0f);
    // The constant is a little below pi, which leaves this cosine slightly above zero.
    EXPECT_EQ(t.cos[90], static_cast<float>(std::cos(90 * 3.14159265 / 180.0)));
    for (int i = 0; i < 360; ++i) {
        ASSERT_EQ(t.cos160[i], t.cos[i] / 160.0f) << i;
        ASSERT_EQ(t.sin160[i], t.sin[i] / 160.0f) << i;
    }
}

}  // namespace
}  // namespace hollomer
