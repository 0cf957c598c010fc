// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The levels the sound sources are mixed at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/sound/midi_synth.h"
#include "host/sound/sound_levels.h"
#include "host/sound/sound_renderer.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

TEST(SoundLevels, PeaksAboveMinusOneDbfsBendTowardsFullScaleAndNeverPassIt) {
    for (float x : {0.0f, 0.25f, -0.5f, 0.891f, -0.891f}) EXPECT_EQ(limit_peak(x), x);
    float last = limit_knee;
    for (float x = limit_knee; x < 8.0f; x += 0.001f) {
        const float y = limit_peak(x);
        ASSERT_GE(y, last) << x;
        ASSERT_LE(y, limit_ceiling) << x;
        EXPECT_EQ(limit_peak(-x), -y);
        last = y;
    }
    // Continuous in value and slope at the knee.
    EXPECT_NEAR(limit_peak(limit_knee + 1e-4f), limit_knee + 1e-4f, 1e-6f);
    EXPECT_LT(limit_peak(1.0f), limit_ceiling);
    EXPECT_EQ(to_pcm16(limit_peak(100.0f)), 32767);
}

TEST(SoundLevels, ASoundfontIsKnownByItsFileNameAlsoThroughALink) {
    EXPECT_EQ(soundfont_level_db("/usr/share/sounds/sf2/TimGM6mb.sf2"), 3.4);
    EXPECT_EQ(soundfont_level_db("FluidR3_GM.sf2"), -1.6);
    EXPECT_EQ(soundfont_level_db("/home/me/Other.sf2"), 0.0);
    EXPECT_NEAR(level_factor(-6.0), 0.501, 0.001);

    const auto timgm = find_soundfont_named("TimGM6mb.sf2");
    if (!timgm) GTEST_SKIP() << "TimGM6mb is not installed";
    testing::TempDir dir;
    ASSERT_EQ(::symlink(timgm->c_str(), dir.file("default-GM.sf2").c_str()), 0);
    std::string why;
    MidiSynthPtr synth = make_midi_synth(dir.file("default-GM.sf2"), why);
    ASSERT_TRUE(synth) << why;
    EXPECT_EQ(midi_synth_level(*synth), level_factor(3.4));
}

}  // namespace
}  // namespace hollomer
