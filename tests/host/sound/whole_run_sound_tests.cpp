// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole headless runs of the built demo on each sound device: as loud as each other and never
// clipping, the WAV after a seek the unbroken run's tail, WAVs as long as their runs, and a
// MIDI file that other players read.
#include <gtest/gtest.h>

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/sound/midi_synth.h"
#include "host/sound/opl_renderer.h"
#include "host/sound/sound_levels.h"
#include "platform/clock.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/wav_samples.h"

namespace hollomer {
namespace {

using testing::demo_built;
using testing::read_wav_samples;
using testing::wav_frames;

int run_show(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3"};
    all.insert(all.end(), args.begin(), args.end());
    return testing::run_hollomer(all);
}

struct Loudness {
    double integrated_lufs = -HUGE_VAL;
    double true_peak_dbfs = HUGE_VAL;
};

// EBU R128 integrated loudness and true peak (libebur128, as FFmpeg's ebur128 filter measures).
Loudness measure(const std::string& wav) {
    Loudness l;
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    if (!f) return l;
    ebur128_state* st = ebur128_init(static_cast<unsigned>(info.channels), static_cast<unsigned long>(info.samplerate),
                                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;)
        ebur128_add_frames_float(st, block.data(), static_cast<size_t>(n));
    sf_close(f);
    ebur128_loudness_global(st, &l.integrated_lufs);
    double peak = 0;
    for (unsigned c = 0; c < static_cast<unsigned>(info.channels); ++c) {
        double p = 0;
        ebur128_true_peak(st, c, &p);
        peak = std::max(peak, p);
    }
    l.true_peak_dbfs = 20.0 * std::log10(std::max(peak, 1e-10));
    ebur128_destroy(&st);
    return l;
}

struct Device {
    const char* name;
    std::vector<std::string> options;
    const char* soundfont = nullptr;   // General MIDI with this soundfont, skipped when missing
};

std::ostream& operator<<(std::ostream& out, const Device& d) { return out << d.name; }

class DeviceRun : public ::testing::TestWithParam<Device> {
protected:
    // The device's options, or nullopt (the test skipped) when it cannot play here.
    std::optional<std::vector<std::string>> options() {
        if (!demo_built()) return std::nullopt;
        std::vector<std::string> all = GetParam().options;
        if (GetParam().soundfont) {
            const auto path = find_soundfont_named(GetParam().soundfont);
            if (!path) return std::nullopt;
            all.push_back("--soundfont=" + *path);
        }
        return all;
    }
    testing::TempDir dir;
};

// The levels are matched to the Nuked chip's whole run; each device within half a unit of it
// is within one of every other.
TEST_P(DeviceRun, TheWholeRunIsAsLoudAsOnEveryOtherDeviceAndNeverNearFullScale) {
    auto args = options();
    if (!args) GTEST_SKIP() << "no built demo or no such soundfont";
    args->push_back("--wav=" + dir.file("run.wav"));
    ASSERT_EQ(run_show(*args), 0);
    const Loudness l = measure(dir.file("run.wav"));
    EXPECT_NEAR(l.integrated_lufs, soundtrack_loudness_lufs, 0.5);
    EXPECT_LE(l.true_peak_dbfs, -1.0);
}

// For FM to the bit; General MIDI to the bit once the voices and reverb tails from before the
// seek have ended, and close to it before.
TEST_P(DeviceRun, TheWavAfterASeekIsTheUnbrokenRunsTailInLengthAndSamples) {
    auto args = options();
    if (!args) GTEST_SKIP() << "no built demo or no such soundfont";
    auto whole_args = *args, seek_args = *args;
    whole_args.insert(whole_args.end(), {"--wav=" + dir.file("whole.wav"), "--frame-log=" + dir.file("whole.log")});
    seek_args.insert(seek_args.end(), {"--wav=" + dir.file("seek.wav"), "--start=flag_memorial"});
    ASSERT_EQ(run_show(whole_args), 0);
    ASSERT_EQ(run_show(seek_args), 0);
    const auto whole = read_wav_samples(dir.file("whole.wav"));
    const auto seek = read_wav_samples(dir.file("seek.wav"));
    ASSERT_GT(seek.size(), 2u * 48000 * 10);
    ASSERT_LT(seek.size(), whole.size());

    // It starts where the scene starts in the unbroken run (within the retrace that the FM
    // chip's start-up takes longer).
    int64_t scene_retrace = -1;
    std::istringstream log(testing::read_text_file(dir.file("whole.log")));
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("scene flag_memorial ")) scene_retrace = std::stoll(line.substr(20));
    const auto start = static_cast<int64_t>((whole.size() - seek.size()) / 2);
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(output_frame_at(retrace_start_us(scene_retrace))),
                2 * output_sample_rate / retrace_hz);

    const auto tail = whole.end() - static_cast<std::ptrdiff_t>(seek.size());
    if (!GetParam().soundfont) {
        EXPECT_TRUE(std::equal(seek.begin(), seek.end(), tail));
        return;
    }
    double difference = 0, signal = 0;
    for (size_t i = 0; i < seek.size(); ++i) {
        difference += std::pow(seek[i] - tail[static_cast<std::ptrdiff_t>(i)], 2.0);
        signal += std::pow(static_cast<double>(seek[i]), 2.0);
    }
    EXPECT_LT(10 * std::log10(std::max(difference, 1.0) / signal), -40.0) << "the difference to the signal, dB";
    const auto last_seconds = static_cast<std::ptrdiff_t>(2 * 48000 * 5);
    EXPECT_TRUE(std::equal(seek.end() - last_seconds, seek.end(), whole.end() - last_seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRun,
    ::testing::Values(Device{"NukedFm", {}}, Device{"FastFm", {"--opl=fast"}},
                      Device{"TimGM6mb", {"-mpu401"}, "TimGM6mb.sf2"},
                      Device{"FluidR3Gm", {"-mpu401"}, "FluidR3_GM.sf2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A WAV is as long as its run, whatever renders it: the FM chip's cores alike, General MIDI
// with or without a soundfont and no music alike. An FM run is itself one retrace longer: the
// chip's start-up (its timer test and register clear, about 16 ms of port accesses) passes the
// first retrace before the demo first waits for one, and everything after comes a retrace
// later.
TEST(WavLength, AWavIsAsLongAsItsRunOnEveryRenderer) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    auto frames = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--keys=esc@100", "--wav=" + dir.file("run.wav")});
        EXPECT_EQ(run_show(args), 0);
        return wav_frames(dir.file("run.wav"));
    };
    const int64_t fm = frames({});
    EXPECT_EQ(frames({"--opl=fast"}), fm);
    const int64_t midi = frames({"-mpu401"});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(frames({"-mpu401", "--soundfont=" + dir.file("none.sf2")}), midi);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(frames({"-nosound"}), midi);
    EXPECT_NEAR(static_cast<double>(fm - midi), output_sample_rate / retrace_hz, 1.0);
}

// The MIDI file of a whole run plays whole in FluidSynth's player and reads in python3-mido,
// each as long as the run.
TEST(MidiFile, PlayersReadTheWholeRun) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    const auto soundfont = find_soundfont(std::nullopt);
    if (!soundfont) GTEST_SKIP() << "no General MIDI soundfont installed";
    if (testing::command_output("command -v fluidsynth").empty()) GTEST_SKIP() << "FluidSynth's program is not installed";
    testing::TempDir dir;
    ASSERT_EQ(run_show({"-mpu401", "--wav=" + dir.file("run.wav"), "--midi-file=" + dir.file("run.mid")}), 0);
    const double run_seconds = static_cast<double>(wav_frames(dir.file("run.wav"))) / output_sample_rate;
    ASSERT_GT(run_seconds, 180.0);

    const std::string out = testing::command_output("fluidsynth -ni -q -r 48000 -F " + dir.file("played.wav") + " " +
                                                    *soundfont + " " + dir.file("run.mid") + " 2>&1");
    EXPECT_EQ(out.find("nrecognized"), std::string::npos) << out;
    // After the track's end the player goes on while voices sound, and two seconds more.
    const double played = static_cast<double>(wav_frames(dir.file("played.wav"))) / output_sample_rate;
    EXPECT_GE(played, run_seconds);
    EXPECT_LT(played, run_seconds + 10.0);
    EXPECT_GT(measure(dir.file("played.wav")).integrated_lufs, -40.0) << "it plays the notes";

    if (testing::command_output("/usr/bin/python3 -c 'import mido' 2>&1 && echo yes").find("yes") == std::string::npos)
        return;
    const std::string length = testing::command_output(
        "/usr/bin/python3 -c 'import sys, mido; print(mido.MidiFile(sys.argv[1]).length)' " + dir.file("run.mid") +
        " 2>&1");
    EXPECT_NEAR(std::atof(length.c_str()), run_seconds, 0.001) << length;
}

}  // namespace
}  // namespace hollomer
