// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI file's events as players read them, and the levels the sources are mixed at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/sound/midi_synth.h"
#include "host/sound/sound_files.h"
#include "host/sound/sound_levels.h"
#include "host/sound/sound_renderer.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using Bytes = std::vector<uint8_t>;

// The track's events after the tempo, up to and with the end of track.
Bytes track_events(const MidiRecording& recording) {
    const Bytes file = standard_midi_file(recording);
    const size_t first = 14 + 8 + 7;   // header, track header, tempo
    return file.size() > first ? Bytes(file.begin() + first, file.end()) : Bytes{};
}

SoundEvent midi_event(SoundEventKind kind, Bytes bytes, int64_t time_us) {
    SoundEvent e;
    e.kind = kind;
    e.midi = std::move(bytes);
    e.time_us = time_us;
    return e;
}

TEST(MidiFile, EachMessageIsWhatAFileCarriesOrNothing) {
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* what;
        SoundEventKind kind;
        Bytes wire;
        Bytes event;   // after its delta time of one tick
    } cases[] = {
        {"a channel message", SoundEventKind::midi_message, {0x93, 60, 100}, {0x93, 60, 100}},
        {"a system exclusive message", SoundEventKind::midi_message, {0xF0, 0x43, 0x10, 0xF7}, {0xF0, 0x03, 0x43, 0x10, 0xF7}},
        {"System Reset: the General MIDI reset", SoundEventKind::midi_message, {0xFF},
         {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"a data byte with no status", SoundEventKind::midi_stray, {0x3F}, {}},
        {"a timing clock", SoundEventKind::midi_message, {0xF8}, {}},
        {"a tune request", SoundEventKind::midi_message, {0xF6}, {}},
        {"a song select", SoundEventKind::midi_message, {0xF3, 0x01}, {}},
        {"an end of exclusive alone", SoundEventKind::midi_message, {0xF7}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MidiRecording recording;
        recording.messages.push_back(midi_event(c.kind, c.wire, 100));
        Bytes expected;
        if (!c.event.empty()) {
            expected.push_back(0x01);
            expected.insert(expected.end(), c.event.begin(), c.event.end());
        }
        expected.insert(expected.end(), end.begin(), end.end());
        EXPECT_EQ(track_events(recording), expected);
    }
}

TEST(MidiFile, TheTrackEndsWhereTheRunEnded) {
    MidiRecording recording;
    recording.messages.push_back(midi_event(SoundEventKind::midi_message, {0x90, 60, 100}, 0));
    recording.end_us = 2'000'000;   // 20,000 ticks: 0x81 0x9C 0x20 as a variable length
    EXPECT_EQ(track_events(recording), (Bytes{0x00, 0x90, 60, 100, 0x81, 0x9C, 0x20, 0xFF, 0x2F, 0x00}));
    // A run that ended before its last message was stamped (never: but the file stays valid).
    recording.end_us = 0;
    recording.messages.back().time_us = 300;
    EXPECT_EQ(track_events(recording), (Bytes{0x03, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
}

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
