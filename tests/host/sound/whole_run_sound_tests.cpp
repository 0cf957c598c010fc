// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole headless runs of the built demo on each sound device: as loud as each other and never
// clipping, and a MIDI file that other players read.
#include <gtest/gtest.h>

#include <ebur128.h>
#include <sndfile.h>
#include <sys/stat.h>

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

namespace hollomer {
namespace {

bool demo_built() {
    struct stat st {};
    return ::stat(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN", &st) == 0 && st.st_size > 0;
}

int run_show(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3"};
    all.insert(all.end(), args.begin(), args.end());
    return testing::run_hollomer(all);
}

int64_t wav_frames(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return -1;
    sf_close(f);
    return info.frames;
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

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRun,
    ::testing::Values(Device{"NukedFm", {}}, Device{"FastFm", {"--opl=fast"}},
                      Device{"TimGM6mb", {"-mpu401"}, "TimGM6mb.sf2"},
                      Device{"FluidR3Gm", {"-mpu401"}, "FluidR3_GM.sf2"}),
    [](const auto& info) { return std::string(info.param.name); });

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
