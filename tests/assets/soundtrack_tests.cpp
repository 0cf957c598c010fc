// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped soundtrack played as the demo plays it: every channel sounds, nothing clips, and
// the loudness stays in a sane range all the way through.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/source_file.h"
#include "demo_render.h"
#include "song_files.h"
#include "song_fmt.h"
#include "song_timing.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

// Plays the shipped song through the demo's own music rendering and measures what comes out.
// render compiles a SongSource, has one pass played into a WAV and folds that into mono samples,
// which rms_db turns into a loudness figure for the level tests. The last test asks for a MIDI
// file instead, and midi_note_ons collects the keys struck per channel. The tests write into
// temporary directories and share nothing but the song path.
const std::string song_path = std::string(HOLLOMER_SOURCE_DIR) + "/assets/music/hollomer.song";

struct Sound {
    int rate = 0;
    std::vector<float> mono;
};

// Failures are recorded without stopping the test, and a missing WAV gives back a Sound with rate
// 0 and no samples, so a caller that needs samples checks the rate first.
Sound render(const SongSource& song, const std::string& wav) {
    DemoRenderRequest request;
    request.fmt = compile_fmt(song);
    request.wav = wav;
    request.ticks = song_schedule(song).loop_tick;
    request.tail_seconds = 0.5;
    std::string error;
    std::vector<std::string> problems;
    EXPECT_TRUE(render_with_demo_music(request, error, problems)) << error;
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    Sound sound;
    if (!file) {
        // ASSERT macros need a function returning void, so the failure is added by hand before the
        // early return.
        ADD_FAILURE() << "no WAV written";
        return sound;
    }
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    sound.rate = info.samplerate;
    for (sf_count_t i = 0; i < info.frames; ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += frames[static_cast<size_t>(i * info.channels + c)];
        sound.mono.push_back(sum / static_cast<float>(info.channels));
    }
    return sound;
}

// Level in dB of the half-open range from..to: a constant 0.1 has mean square 0.01 and gives -20
// dB. The floor of 1e-20 turns silence into -200 dB rather than minus infinity, and an empty range
// divides by 1 and also gives -200.
double rms_db(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10.0 * std::log10(std::max(sum / static_cast<double>(std::max<size_t>(to - from, 1)), 1e-20));
}

TEST(Soundtrack, OnePassIsLoudEnoughEverywhereAndNeverClips) {
    testing::TempDir dir;
    const SongSource song = load_song_file(song_path);
    const Sound sound = render(song, dir.file("song.wav"));
    ASSERT_GT(sound.rate, 0);
    const double seconds = song_schedule(song).loop_tick / timer_ticks_per_second;
    ASSERT_GE(sound.mono.size(), static_cast<size_t>(seconds * sound.rate));

    float peak = 0;
    for (float v : sound.mono) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.95f) << "the mix clips";

    const size_t window = static_cast<size_t>(5 * sound.rate);
    const size_t played = static_cast<size_t>(seconds * sound.rate);
    double loudest = -200, quietest = 0;
    // Windows follow one another without overlap, and a remainder shorter than five seconds at the
    // end is not measured. At 44100 Hz a window is 220500 samples.
    for (size_t start = 0; start + window <= played; start += window) {
        const double db = rms_db(sound.mono, start, start + window);
        EXPECT_GT(db, -40.0) << "window at " << start / sound.rate << " s is nearly silent";
        EXPECT_LT(db, -8.0) << "window at " << start / sound.rate << " s is too loud";
        loudest = std::max(loudest, db);
        quietest = std::min(quietest, db);
    }
    EXPECT_LT(loudest - quietest, 15.0) << "sections differ too much in loudness";
}

TEST(Soundtrack, EveryChannelIsHeard) {
    testing::TempDir dir;
    const SongSource full = load_song_file(song_path);
    for (int channel = 0; channel < fmt_channels; ++channel) {
        // The channel alone, in the first two order entries where it plays.
        SongSource solo = full;
        for (StoredPattern& p : solo.patterns)
            for (auto& row : p.cells)
                for (int c = 0; c < fmt_channels; ++c)
                    if (c != channel) row[c] = 0;
        const auto slots = loaded_slots(solo);
        std::vector<OrderEntry> order;
        for (const OrderEntry& e : solo.order) {
            bool plays = false;
            // Values 0 and 1 do not count as notes here; 2 and up do.
            for (int r = 0; r < solo.last_row; ++r) plays = plays || slots[e.slot][r][channel] >= 2;
            if (plays && order.size() < 2) order.push_back(e);
        }
        ASSERT_FALSE(order.empty()) << "channel " << channel << " plays no note";
        solo.order = order;
        const Sound sound = render(solo, dir.file("solo.wav"));
        // A render that gave no samples also fails here, since the empty range measures -200 dB.
        EXPECT_GT(rms_db(sound.mono, 0, sound.mono.size()), -50.0) << "channel " << channel;
    }
}

// Note-on keys per MIDI channel in a format 0 Standard MIDI File.
std::map<int, std::set<int>> midi_note_ons(const std::vector<uint8_t>& d) {
    std::map<int, std::set<int>> keys;
    size_t i = 22;   // header chunk (14 bytes), then "MTrk" and the track length
    // Reads a variable-length quantity at i and moves i past it: seven bits a byte, highest first,
    // going on while the top bit is set. 0x81 0x00 gives 1 << 7 | 0 = 128.
    auto vlq = [&] {
        uint32_t v = 0;
        while (i < d.size()) {
            const uint8_t b = d[i++];
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return v;
    };
    uint8_t status = 0;
    while (i < d.size()) {
        vlq();
        if (i >= d.size()) break;
        if (d[i] == 0xFF) {
            i += 2;
            const uint32_t length = vlq();
            i += length;
            continue;
        }
        if (d[i] == 0xF0 || d[i] == 0xF7) {
            ++i;
            const uint32_t length = vlq();
            i += length;
            continue;
        }
        // Running status: an event that starts with a data byte, top bit clear, reuses the last
        // status byte.
        if (d[i] & 0x80) status = d[i++];
        const int kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const size_t size = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (i + size > d.size()) break;
        // A note-on with velocity 0 is a note-off in MIDI. The bytes 0x99 0x23 0x64 add key 35 to
        // channel 9.
        if (kind == 0x90 && d[i + 1] > 0) keys[status & 15].insert(d[i]);
        i += size;
    }
    return keys;
}

TEST(Soundtrack, MidiPlaysTheMelodicChannelsAndTheThreeDrums) {
    testing::TempDir dir;
    const SongSource song = load_song_file(song_path);
    DemoRenderRequest request;
    request.fmt = compile_fmt(song);
    request.midi = true;
    request.midi_file = dir.file("song.mid");
    request.ticks = song_schedule(song).loop_tick;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(render_with_demo_music(request, error, problems)) << error;
    const auto keys = midi_note_ons(read_source_file(dir.file("song.mid")));
    for (int channel : {0, 4, 5, 6, 7}) EXPECT_TRUE(keys.count(channel)) << "MIDI channel " << channel;
    ASSERT_TRUE(keys.count(9));
    EXPECT_EQ(keys.at(9), (std::set<int>{35, 40, 42}));   // bass drum, snare, closed hi-hat
    for (int channel : {1, 2, 3}) EXPECT_FALSE(keys.count(channel)) << "drums on channel " << channel;
}

}  // namespace
}  // namespace hollomer
