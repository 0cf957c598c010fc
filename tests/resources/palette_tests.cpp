// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "platform/machine.h"
#include "resources/palette.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

// Follows palettes from the archive into memory, through fades and out to the emulated DAC. A
// palette is 768 bytes, three for each of 256 entries. The machine, the run state and the fade
// store are shared by all tests, so most of them begin by resetting all three here. The order of
// calls matters for palette_blend, whose step 0 records the colours that later steps start from,
// while palette_step_toward works from the current and target colours alone.
void fresh() {
    reset_machine();
    reset_run_state();
    reset_fade_store();
}

TEST(Palette, OldskoolSendsGreys) {
    struct Case {
        uint8_t r, g, b, grey;
    };
    // The greys fit weights of about 0.30, 0.59 and 0.11 with the fraction dropped: 18.9 gives 18,
    // 37.17 gives 37 and 6.93 gives 6. White gives 63, not 18 + 37 + 6 = 61, so the fraction is
    // dropped after the sum and not for each component.
    const Case cases[] = {{63, 0, 0, 18}, {0, 63, 0, 37}, {0, 0, 63, 6}, {63, 63, 63, 63}};
    fresh();
    run_state().options.oldskool = 1;
    Palette p{};
    for (int i = 0; i < 4; ++i) set_palette_entry(p, i, cases[i].r, cases[i].g, cases[i].b);
    set_dac_palette(p);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(pc().dac.entries[3 * i + c], cases[i].grey) << "entry " << i;
}

TEST(Palette, DacStoresValuesAsWrittenAndCountsPortTime) {
    fresh();
    Palette p{};
    p[765] = 70;  // above 63: stored as written
    p[0] = 5;
    // This is the emulated clock, which port writes move forward, so the difference is exact at
    // any host speed.
    int64_t before = pc().clock.now_us;
    set_dac_palette(p);
    EXPECT_EQ(pc().dac.entries[765], 70);
    EXPECT_EQ(pc().dac.entries[0], 5);
    EXPECT_EQ(pc().clock.now_us - before, 769);  // one index write and 768 data writes
}

TEST(Palette, BlendRecordsStartAndReachesTarget) {
    fresh();
    Palette working{}, target{};
    for (int i = 0; i < 768; ++i) {
        working[i] = static_cast<uint8_t>(i % 64);
        target[i] = static_cast<uint8_t>(63 - i % 64);
    }
    // A copy, since palette_blend changes the working palette in place.
    Palette start = working;
    // Step 0 only records the start; the colours must come out unchanged.
    palette_blend(255, 0, working, target);
    EXPECT_EQ(working, start);
    palette_blend(255, 255, working, target);
    EXPECT_EQ(working, target);
}

TEST(Palette, BlendWorkedValuesRoundHalvesToEven) {
    struct Case {
        int c, a, n, k, expect;
    };
    // Step k of n gives c + (a - c) * k / n, rounded: 63 * 128 / 255 is 31.6, so 32. On exact
    // halves 0.5 goes to 0, 1.5 to 2 and 31.5 to 32.
    const Case cases[] = {{0, 63, 255, 128, 32}, {0, 63, 255, 255, 63}, {0, 1, 2, 1, 0},
                          {0, 3, 2, 1, 2},       {63, 0, 2, 1, 32},     {10, 10, 5, 3, 10}};
    for (const auto& c : cases) {
        fresh();
        Palette working{}, target{};
        working[7] = static_cast<uint8_t>(c.c);
        target[7] = static_cast<uint8_t>(c.a);
        palette_blend(c.n, 0, working, target);
        // Runs the steps in order like a real fade. The working value is rounded at each one, yet
        // the result must equal a single calculation from the recorded start.
        for (int k = 1; k <= c.k; ++k) palette_blend(c.n, k, working, target);
        EXPECT_EQ(working[7], c.expect) << c.c << " -> " << c.a << " step " << c.k << "/" << c.n;
    }
}

TEST(Palette, StepTowardCoversWholeEntriesAndOscillatesAt32) {
    fresh();
    Palette working{}, target{};
    working.fill(63);
    // Steps of 1 would need 63 calls, so reaching 0 in 47 shows that part of the way goes in
    // larger steps.
    for (int call = 0; call < 47; ++call) palette_step_toward(0, 255, working, target);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(working[i], 0) << i;  // 47 calls from 63 to 0, entry 255 blue too

    Palette w{}, t{};
    w[0] = 31;
    t[0] = 32;
    // From 31 the step is 2, which passes the target of 32, and the next one comes back: 33, 31,
    // 33. A caller that waits for equality would never see it here.
    const int expect[] = {33, 31, 33};
    for (int e : expect) {
        palette_step_toward(0, 0, w, t);
        EXPECT_EQ(w[0], e);
    }
}

TEST(Palette, LoadsFromTheArchive) {
    testing::TempDir dir;
    std::vector<uint8_t> bytes(768);
    for (int i = 0; i < 768; ++i) bytes[i] = static_cast<uint8_t>(i % 64);
    testing::open_test_archive(dir, {{"TITLE.PAL", bytes}});
    Palette p{};
    load_palette("TITLE.PAL", p);
    EXPECT_TRUE(std::equal(p.begin(), p.end(), bytes.begin()));
    // p still holds the first palette, so the zeros must come from this call.
    load_palette("NOPE.PAL", p);  // a missing entry reads as zeros, never garbage
    EXPECT_EQ(p, Palette{});
}

}  // namespace
}  // namespace hollomer
