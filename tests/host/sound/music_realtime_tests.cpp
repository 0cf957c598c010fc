// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time stream: what is heard lags emulated time by the fixed latency, whatever the
// moment the events reach the callback thread.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "host/sound/midi_synth.h"
#include "host/sound/realtime_audio.h"
#include "platform/sound_events.h"
#include "support/fmt_builder.h"

namespace hollomer {
namespace {

SoundEvent opl(int64_t t, uint8_t reg, uint8_t value) {
    SoundEvent e;
    e.time_us = t;
    e.kind = SoundEventKind::opl_register;
    e.reg = reg;
    e.value = value;
    return e;
}

TEST(RealtimeAudio, ANoteIsHeardAtItsTimePlusTheFixedLatency) {
    RealtimeAudioPtr audio = make_deviceless_realtime_audio(std::nullopt);
    const auto instrument = testing::sine_instrument();
    const uint8_t regs[11] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3, 0xC0};
    for (int i = 0; i < 11; ++i) realtime_audio_queue(*audio, opl(10 + i, regs[i], instrument.regs[i]));
    constexpr int64_t note_us = 100000;
    std::vector<int16_t> heard;
    std::vector<int16_t> buffer(2 * realtime_audio_buffer_frames);
    for (int k = 0; k < 60; ++k) {
        const int64_t wall = k * realtime_audio_buffer_frames * 1000000LL / 48000;
        // The demo thread makes the key-on when its time comes, not before.
        if (wall >= note_us && wall - note_us < 6000) {
            realtime_audio_queue(*audio, opl(note_us, 0xA0, 0x63));
            realtime_audio_queue(*audio, opl(note_us + 1, 0xB0, 0x32));
        }
        realtime_audio_fill(*audio, buffer.data(), realtime_audio_buffer_frames, wall);
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    size_t onset = 0;
    while (onset < heard.size() / 2 && std::abs(heard[2 * onset]) < 200) ++onset;
    const double expected = (note_us + realtime_audio_lag_us) * 48000.0 / 1e6;
    EXPECT_NEAR(static_cast<double>(onset), expected, 24.0);
    // And from there on the note sounds without a gap.
    for (size_t block = onset + 100; block + 100 < heard.size() / 2; block += 100) {
        int peak = 0;
        for (size_t i = block; i < block + 100; ++i) peak = std::max(peak, std::abs(int{heard[2 * i]}));
        ASSERT_GT(peak, 1000) << "frames from " << block;
    }
    EXPECT_LT(realtime_audio_lag_us + realtime_audio_buffer_frames * 1000000LL / 48000, 30000);
}

TEST(RealtimeAudio, MidiSoundsThroughTheSynthesizerMadeOnTheQueueingThread) {
    auto soundfont = find_soundfont(std::nullopt);
    if (!soundfont) GTEST_SKIP() << "no General MIDI soundfont installed";
    RealtimeAudioPtr audio = make_deviceless_realtime_audio(soundfont);
    SoundEvent note;
    note.time_us = 50000;
    note.kind = SoundEventKind::midi_message;
    note.midi = {0x90, 60, 0x7F};
    std::vector<int16_t> heard, buffer(2 * realtime_audio_buffer_frames);
    for (int k = 0; k < 40; ++k) {
        const int64_t wall = k * realtime_audio_buffer_frames * 1000000LL / 48000;
        if (k == 10) realtime_audio_queue(*audio, note);    // at 53 ms
        realtime_audio_fill(*audio, buffer.data(), realtime_audio_buffer_frames, wall);
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    const size_t heard_from = static_cast<size_t>((note.time_us + realtime_audio_lag_us) * 48 / 1000);
    int before = 0, after = 0;
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        int& peak = i < heard_from ? before : after;
        peak = std::max(peak, std::abs(int{heard[2 * i]}));
    }
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 300);
    EXPECT_TRUE(close_realtime_audio(*audio).empty());
}

// On SDL's dummy driver the device runs its callback as a sound card would: what is queued is
// taken and played, and what the callback met on the way (here a soundfont that cannot be
// loaded, handed over with the first MIDI message) is what closing reports.
TEST(RealtimeAudio, TheDummyDevicesCallbackTakesTheQueueAndClosingSaysWhatItMet) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    RealtimeAudioPtr audio = open_realtime_audio(std::string("/nonexistent/none.sf2"), false,
                                                 std::chrono::steady_clock::now(), why);
    ::unsetenv("SDL_AUDIODRIVER");
    if (!audio) GTEST_SKIP() << "SDL has no dummy audio driver here: " << why;
    realtime_audio_queue(*audio, opl(0, 0xA0, 0x63));
    SoundEvent note;
    note.kind = SoundEventKind::midi_message;
    note.midi = {0x90, 60, 0x7F};
    realtime_audio_queue(*audio, note);
    // The dummy driver calls back every buffer (5.3 ms); this is a hundred of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<std::string> problems = close_realtime_audio(*audio);
    ASSERT_EQ(problems.size(), 1u) << "the callback never took the queued events";
    EXPECT_EQ(problems[0].rfind("MIDI: ", 0), 0u) << problems[0];
    EXPECT_TRUE(problems[0].ends_with("; MIDI plays silently")) << problems[0];
}

}  // namespace
}  // namespace hollomer
