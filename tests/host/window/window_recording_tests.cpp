// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings made in the window with their soundtrack.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/capture/video_settings.h"
#include "host/window/offscreen_window.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/video_file.h"

namespace hollomer {
namespace {

using testing::OffscreenWindow;

// The left channel of a 16-bit stereo WAV file, as floats.
std::vector<float> wav_left(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    for (size_t i = 12; i + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[i + 4], 4);
        if (std::memcmp(&bytes[i], "data", 4) == 0) {
            for (size_t k = i + 8; k + 4 <= std::min<size_t>(bytes.size(), i + 8 + size); k += 4) {
                int16_t sample;
                std::memcpy(&sample, &bytes[k], 2);
                left.push_back(sample / 32768.0f);
            }
            return left;
        }
        i += 8 + size + (size & 1);
    }
    return left;
}

// How alike `part` is to `whole` from `lag` on (normalised correlation over `count` samples).
double likeness(const std::vector<float>& part, const std::vector<float>& whole, size_t lag, size_t count, size_t step) {
    double both = 0, part_energy = 0, whole_energy = 0;
    for (size_t i = 0; i < count; i += step) {
        both += double(part[i]) * whole[lag + i];
        part_energy += double(part[i]) * part[i];
        whole_energy += double(whole[lag + i]) * whole[lag + i];
    }
    return both / std::sqrt(part_energy * whole_energy + 1e-12);
}

// Ctrl+Shift+F5, `count` times in one call (added to SDL's queue together).
void push_record_key(int count = 1) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F5;
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
    std::vector<SDL_Event> events(static_cast<size_t>(count), e);
    SDL_PeepEvents(events.data(), count, SDL_ADDEVENT, 0, 0);
}

off_t file_size(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

struct WindowRun {
    int status = -1;
    std::string err;   // what it wrote on standard error
};

// The program run in the window from `dir` (recordings go to the current directory), while
// `keys` types on another thread once the window's video is up; `keys` is told when the run
// has ended.
WindowRun run_window_in(const testing::TempDir& dir, const std::vector<std::string>& args,
                        const std::function<void(const std::atomic<bool>& done)>& keys) {
    WindowRun run;
    char here[4096];
    if (!::getcwd(here, sizeof here) || ::chdir(dir.path().c_str()) != 0) return run;
    std::atomic<bool> done{false};
    std::thread typing([&] {
        while (!done && !SDL_WasInit(SDL_INIT_VIDEO)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        keys(done);
    });
    ::testing::internal::CaptureStderr();
    run.status = testing::run_hollomer(args);
    run.err = ::testing::internal::GetCapturedStderr();
    done = true;
    typing.join();
    if (::chdir(here) != 0) run.status = -1;
    return run;
}

// A recording made with Ctrl+Shift+F5 (SDL's dummy audio driver: no sound reaches a device)
// holds the soundtrack from its first picture to its last, FM and General MIDI: the run's WAV
// from where it started, as long as the pictures.
TEST_F(OffscreenWindow, ARecordingHoldsTheSoundtrackFromItsStart) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    env_.set("SDL_AUDIODRIVER", "dummy");
    for (const char* device : {"-sb", "-mpu401"}) {
        SCOPED_TRACE(device);
        testing::TempDir dir;
        const auto keys = [&](const std::atomic<bool>& done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            push_record_key();
            // Stopped once pictures are being written (the seek and loading the encoder take a
            // while on a slow machine), two seconds later.
            const std::string part = dir.file("hollomer-0001.mp4.part");
            for (int i = 0; !done && i < 6000 && file_size(part) < 64 * 1024; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            push_record_key();
        };
        const WindowRun window =
            run_window_in(dir,
                          {"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3", device,
                           "--start=plasma_greetings", "--keys=esc@10700,esc@10750", "--wav=" + dir.file("run.wav")},
                          keys);
        EXPECT_EQ(window.status, 0);
        ASSERT_NE(window.err.find("recorded hollomer-0001.mp4"), std::string::npos) << window.err;

        const testing::DecodedVideo v = testing::decode_video(dir.file("hollomer-0001.mp4"), {}, true);
        ASSERT_EQ(v.error, "");
        ASSERT_EQ(v.audio_codec, "aac");
        const double frame_seconds = double(video_frame_rate_den) / video_frame_rate_num;
        const double seconds = double(v.frame_times_us.size()) * frame_seconds;
        EXPECT_GT(seconds, 0.5);
        EXPECT_NEAR(double(v.audio_duration_us) / 1e6, seconds, frame_seconds);
        EXPECT_NEAR(double(v.audio_start_us), 0.0, 1000.0);
        // The music of the run, from where the recording started: a stretch of it found in the
        // WAV, first roughly (every 8th sample, every 8th place), then to the sample.
        const std::vector<float> run = wav_left(dir.file("run.wav"));
        const size_t from = 2400, count = 19200;
        ASSERT_GT(v.audio_left.size(), from + count);
        ASSERT_GT(run.size(), count);
        const std::vector<float> part(v.audio_left.begin() + from, v.audio_left.begin() + from + count);
        size_t best = 0;
        double best_likeness = -1;
        for (size_t lag = 0; lag + count < run.size(); lag += 8)
            if (double l = likeness(part, run, lag, count, 8); l > best_likeness) best_likeness = l, best = lag;
        for (size_t lag = best > 8 ? best - 8 : 0; lag <= best + 8 && lag + count < run.size(); ++lag)
            if (double l = likeness(part, run, lag, count, 1); l > best_likeness) best_likeness = l, best = lag;
        EXPECT_GT(best_likeness, 0.95);
    }
}

// The key pressed twice before the first picture: the recording is stopped and leaves no file
// that no player could open.
TEST_F(OffscreenWindow, ARecordingStoppedBeforeItsFirstPictureLeavesNoFile) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    const WindowRun run = run_window_in(dir, {"--window", "--scale=1", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig",
                                              "-nosound", "--start=plasma_greetings", "--keys=esc@10500,esc@10550"},
                                        [](const std::atomic<bool>&) {
                                            std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                            push_record_key(2);   // together: one look at the events takes both
                                        });
    EXPECT_EQ(run.status, 0);
    const std::string& err = run.err;
    EXPECT_NE(err.find("hollomer-0001.mp4 not kept: it was stopped before its first picture"), std::string::npos) << err;
    EXPECT_EQ(err.find("recorded"), std::string::npos) << err;
    EXPECT_FALSE(testing::path_exists(dir.file("hollomer-0001.mp4")));
    EXPECT_FALSE(testing::path_exists(dir.file("hollomer-0001.mp4.part")));
}

}  // namespace
}  // namespace hollomer
