// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real sound from the emulated devices: a short song played headless through the host's audio
// session and written as WAV, checked for determinism, loudness and pitch.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "runtime/run_state.h"
#include "host/sound/audio_session.h"
#include "host/sound/midi_synth.h"
#include "host/sound/sound_renderer.h"
#include "platform/sound_hardware.h"
#include "music/music.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/fmt_builder.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::FmtPattern;
using testing::FmtSong;

constexpr const char* song_name = "HOLLOMER.FMT";

// A song whose channel 0 holds one note from row 0 to `rows`, then a note-off.
std::vector<uint8_t> one_note_song(uint8_t cell, int rows, const std::string& instrument = "SINE    ") {
    FmtSong song;
    song.instruments[0] = testing::sine_instrument(instrument);
    song.order_ticks = {1};
    FmtPattern p;
    std::vector<uint8_t> cells(static_cast<size_t>(rows) + 1, 0);
    cells[0] = cell;
    cells[static_cast<size_t>(rows)] = 1;
    for (int c = 0; c < 8; ++c) p.streams[c] = testing::encode_channel(c == 0 ? cells : std::vector<uint8_t>{}, 63);
    song.patterns = {p};
    return testing::build_fmt(song);
}

// The song from its start for `frames` retraces, on the device the options name.
void play_song(int frames) {
    EXPECT_EQ(music_init(), -1);
    reserve_pattern_cells(run_state().pattern_cells, song_size(song_name, 0), song_size(song_name, 1));
    load_song(song_name);
    music_seek(0, 0);
    for (int i = 0; i < frames; ++i) {
        music_tick();
        wait_retrace();
    }
}

// Plays the song headless on the given device for `frames` retraces, writing the WAV (and the
// other outputs when given); returns the WAV's bytes.
std::vector<char> play_headless(const testing::TempDir& dir, const std::vector<uint8_t>& fmt,
                                MusicOutputKind kind, uint16_t port, int frames, HostOptions options) {
    testing::open_test_archive(dir, {{song_name, fmt}});
    run_state().options.output_kind = kind;
    run_state().options.output_port = port;
    std::string error;
    std::vector<std::string> notices;
    SoundFiles files;
    EXPECT_TRUE(open_sound_files(options, files, error)) << error;
    AudioSessionPtr session = start_audio_session(options, false, std::move(files), notices, error);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(session) << error;
    if (!session) return {};
    play_song(frames);
    std::vector<std::string> problems;
    finish_audio_session(*session, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    if (!options.wav) return {};
    std::ifstream in(*options.wav, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

Pcm read_wav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    Pcm pcm;
    if (!f) return pcm;
    pcm.rate = info.samplerate;
    pcm.channels = info.channels;
    pcm.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_read_short(f, pcm.samples.data(), static_cast<sf_count_t>(pcm.samples.size()));
    sf_close(f);
    return pcm;
}

// Frequency of the left channel between two times, by counting rising zero crossings.
double measured_frequency(const Pcm& pcm, double from_s, double to_s) {
    const size_t first = static_cast<size_t>(from_s * pcm.rate), last = static_cast<size_t>(to_s * pcm.rate);
    double first_cross = -1, last_cross = -1;
    int crossings = 0;
    for (size_t i = first; i + 1 < last; ++i) {
        const int a = pcm.samples[2 * i], b = pcm.samples[2 * (i + 1)];
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i) + static_cast<double>(-a) / (b - a);
            if (first_cross < 0) first_cross = at;
            last_cross = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * pcm.rate / (last_cross - first_cross);
}

double rms(const Pcm& pcm, double from_s, double to_s) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(from_s * pcm.rate); i < static_cast<size_t>(to_s * pcm.rate); ++i, ++n)
        sum += static_cast<double>(pcm.samples[2 * i]) * pcm.samples[2 * i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

double mean(const Pcm& pcm, double from_s, double to_s) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(from_s * pcm.rate); i < static_cast<size_t>(to_s * pcm.rate); ++i, ++n)
        sum += pcm.samples[2 * i];
    return n ? sum / static_cast<double>(n) : 0;
}

// The sound hardware's events of the same play, recorded here instead of going to a session.
std::vector<SoundEvent> recorded_events(const testing::TempDir& dir, const std::vector<uint8_t>& fmt, int frames,
                                        int64_t& end_us) {
    testing::open_test_archive(dir, {{song_name, fmt}});
    run_state().options.output_kind = MusicOutputKind::fm_chip;
    run_state().options.output_port = 0x388;
    std::vector<SoundEvent> events;
    auto hardware = std::make_shared<SoundHardware>();
    hardware->sink = [&events](SoundEvent&& e) { events.push_back(std::move(e)); };
    attach_sound_hardware(hardware);
    play_song(frames);
    end_us = pc().clock.now_us;
    hardware->sink = nullptr;
    return events;
}

// The file the session writes (its own thread rendering, conversion in blocks, large writes)
// holds exactly what the renderer gives when fed on this thread, event by event, and each
// sample converted alone.
TEST(Sound, TheWavFileIsTheRendererFedEventByEvent) {
    testing::TempDir dir;
    FmtSong song;
    for (int i = 0; i < 8; ++i) song.instruments[i] = testing::sine_instrument();
    song.instruments[2].regs[10] = 0x0E;
    song.order_ticks = {2};
    FmtPattern p;
    for (int c = 0; c < 8; ++c)
        p.streams[c] = testing::encode_channel({static_cast<uint8_t>(30 + 5 * c), 0, 1, 0, static_cast<uint8_t>(50 + c), 1}, 63);
    song.patterns = {p};
    const std::vector<uint8_t> fmt = testing::build_fmt(song);
    HostOptions options;
    options.wav = dir.file("session.wav");
    constexpr int frames = 150;
    play_headless(dir, fmt, MusicOutputKind::fm_chip, 0x388, frames, options);
    const Pcm written = read_wav(*options.wav);

    int64_t end_us = 0;
    const std::vector<SoundEvent> events = recorded_events(dir, fmt, frames, end_us);
    ASSERT_GT(events.size(), 100u);
    SoundRenderer renderer;
    std::vector<int16_t> expected;
    std::vector<float> mix(2 * 777);
    auto take_all = [&] {
        while (size_t got = sound_take(renderer, mix.data(), 777))
            for (size_t i = 0; i < 2 * got; ++i) expected.push_back(to_pcm16(mix[i]));
    };
    for (const SoundEvent& e : events) {
        sound_apply(renderer, e);
        take_all();
    }
    sound_advance(renderer, end_us);
    sound_finish(renderer);
    take_all();
    ASSERT_EQ(written.samples.size(), expected.size());
    EXPECT_TRUE(written.samples == expected);
}

TEST(Sound, SamplesConvertedInBlocksAsOneByOne) {
    std::vector<float> in = {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 0.99998f, 0.99999f, -0.99999f,
                             0.5f / 32768, 1.5f / 32768, 2.5f / 32768, -0.5f / 32768, -1.5f / 32768,
                             32766.5f / 32768, -32767.5f / 32768, 1e30f, -1e30f, std::nanf(""),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    uint32_t seed = 5;
    while (in.size() < 1003) {
        seed = seed * 1103515245u + 12345u;
        in.push_back(static_cast<float>(static_cast<int32_t>(seed)) / 1.9e9f);
    }
    for (size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
        std::vector<int16_t> out(in.size() - offset);
        to_pcm16(in.data() + offset, out.data(), out.size());
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], to_pcm16(in[i + offset])) << in[i + offset];
    }
}

TEST(Sound, TheSameSongRenderedTwiceGivesTheSameWavBytes) {
    testing::TempDir dir;
    FmtSong song;
    for (int i = 0; i < 8; ++i) song.instruments[i] = testing::sine_instrument();
    song.instruments[1].regs[10] = 0x0E;            // some feedback and modulation for colour
    song.instruments[1].regs[2] = 0x10;
    song.order_ticks = {2};
    FmtPattern p;
    for (int c = 0; c < 8; ++c) p.streams[c] = testing::encode_channel({static_cast<uint8_t>(40 + 3 * c), 0, 0, 1}, 63);
    song.patterns = {p};
    const std::vector<uint8_t> fmt = testing::build_fmt(song);
    HostOptions options;
    options.wav = dir.file("first.wav");
    const auto first = play_headless(dir, fmt, MusicOutputKind::fm_chip, 0x388, 40, options);
    options.wav = dir.file("second.wav");
    const auto second = play_headless(dir, fmt, MusicOutputKind::fm_chip, 0x388, 40, options);
    ASSERT_GT(first.size(), 44u + 4 * 48000 / 2);
    EXPECT_TRUE(first == second);
    Pcm pcm = read_wav(dir.file("first.wav"));
    EXPECT_EQ(pcm.rate, 48000);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_GT(rms(pcm, 0.05, 0.15), 500);
    // The output is AC-coupled, as a sound card's is: the offset that feedback gives the chip's
    // output does not reach the file.
    EXPECT_LT(std::abs(mean(pcm, 0.1, 0.3)), rms(pcm, 0.1, 0.3) * 0.01);
}

TEST(Sound, ASustainedFmNoteHasItsPitch) {
    // n = 57: block 4, semitone 9, F-number 611: 611 * 49716 / 2^16 = 463.5 Hz.
    // The fast core (--opl=fast) plays the same pitch.
    struct Case { uint8_t cell; int fnum; int block; const char* core; };
    for (Case c : {Case{2 + 4 * 12 + 9, 611, 4, "nuked"}, Case{2 + 3 * 12 + 0, 363, 3, "nuked"},
                   Case{2 + 5 * 12 + 11, 686, 5, "nuked"}, Case{2 + 4 * 12 + 9, 611, 4, "fast"}}) {
        testing::TempDir dir;
        HostOptions options;
        options.wav = dir.file("note.wav");
        options.opl = c.core;
        // 20 rows of one tick: about 1.1 s of the note.
        play_headless(dir, one_note_song(c.cell, 20), MusicOutputKind::fm_chip, 0x388, 90, options);
        Pcm pcm = read_wav(*options.wav);
        ASSERT_GT(pcm.samples.size(), 2u * 48000);
        const double expected = c.fnum * 49716.0 / std::pow(2.0, 20 - c.block);
        EXPECT_NEAR(measured_frequency(pcm, 0.2, 0.9), expected, expected * 0.0005) << c.core << " cell " << int{c.cell};
        EXPECT_GT(rms(pcm, 0.2, 0.9), 1000) << c.core << " cell " << int{c.cell};
        EXPECT_LT(rms(pcm, 1.2, 1.25), 10) << c.core << " cell " << int{c.cell} << " after the note-off";
    }
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

TEST(SoundFiles, MidiPlaysThroughTheSynthesizerAndIsRecorded) {
    if (!find_soundfont(std::nullopt)) GTEST_SKIP() << "no General MIDI soundfont installed";
    testing::TempDir dir;
    HostOptions options;
    options.wav = dir.file("midi.wav");
    options.midi_file = dir.file("midi.mid");
    options.port_log = dir.file("ports.log");
    play_headless(dir, one_note_song(62, 10, "LEAD    "), MusicOutputKind::mpu401, 0x330, 40, options);
    Pcm pcm = read_wav(*options.wav);
    EXPECT_GT(rms(pcm, 0.1, 0.4), 100);

    std::ifstream mid(*options.midi_file, std::ios::binary);
    std::vector<uint8_t> smf{std::istreambuf_iterator<char>(mid), std::istreambuf_iterator<char>()};
    ASSERT_GT(smf.size(), 22u);
    EXPECT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");
    EXPECT_EQ(std::vector<uint8_t>(smf.begin() + 8, smf.begin() + 14), (std::vector<uint8_t>{0, 0, 0, 1, 0x27, 0x10}));
    // The System Reset and the stray data byte that follows it at the start, as a file carries
    // them: the General MIDI reset, and nothing.
    const std::vector<uint8_t> general_midi_reset = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xC0};
    EXPECT_NE(std::search(smf.begin(), smf.end(), general_midi_reset.begin(), general_midi_reset.end()), smf.end());
    const std::vector<uint8_t> note_on = {0x90, 76, 0x7F};
    EXPECT_NE(std::search(smf.begin(), smf.end(), note_on.begin(), note_on.end()), smf.end());

    // The synthesizer renders the same bytes again.
    HostOptions again;
    again.wav = dir.file("again.wav");
    play_headless(dir, one_note_song(62, 10, "LEAD    "), MusicOutputKind::mpu401, 0x330, 40, again);
    std::ifstream first_wav(*options.wav, std::ios::binary), second_wav(*again.wav, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(first_wav), std::istreambuf_iterator<char>(),
                           std::istreambuf_iterator<char>(second_wav), std::istreambuf_iterator<char>()));

    std::ifstream log(*options.port_log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 258u + 28u);
    EXPECT_EQ(lines[0], "1 out 331 01");     // the first MPU-401 command byte, 1 us into the run
    EXPECT_EQ(lines[2], "3 out 331 ff");
    EXPECT_EQ(lines[256], "257 out 330 ff");
    EXPECT_EQ(lines[257], "258 out 330 3f");
    EXPECT_EQ(lines[258].substr(lines[258].find(' ')), " out 330 c0");
}

}  // namespace
}  // namespace hollomer
