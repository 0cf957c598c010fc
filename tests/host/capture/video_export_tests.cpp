// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/capture/display_snapshot.h"
#include "host/capture/key_capture.h"
#include "host/capture/sharp_scaler.h"
#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"
#include "host/capture/video_writer.h"
#include "host/display/text_render.h"
#include "host/host_options.h"
#include "platform/clock.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/video_file.h"

namespace hollomer {
namespace {

constexpr double frame_seconds = double(video_frame_rate_den) / video_frame_rate_num;

// The 16-bit stereo samples of a WAV file the program wrote.
std::vector<int16_t> wav_samples(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (size_t i = 12; i + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[i + 4], 4);
        if (std::memcmp(&bytes[i], "data", 4) == 0) {
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - i - 8) / 2);
            std::memcpy(samples.data(), &bytes[i + 8], samples.size() * 2);
            return samples;
        }
        i += 8 + size + (size & 1);
    }
    return {};
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Png read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) p = {};
    return p;
}

std::vector<uint8_t> sharp_scaled(const std::vector<uint8_t>& rgb, int w, int h, int tw, int th) {
    SharpScaler scaler = make_sharp_scaler(w, h, tw, th);
    std::vector<uint8_t> out(static_cast<size_t>(tw) * th * 3);
    sharp_scale_rgb24(scaler, rgb, out.data(), tw * 3);
    return out;
}

struct ContainerCase {
    const char* extension;
    const char* video_codec;
    const char* audio_codec;
};

// The configuration screen fading in and out (a few seconds, text mode), recorded in each
// container beside the WAV of the same run.
TEST(VideoExport, EachContainerDecodesBackWithTheRunsFramesAndSound) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    for (const ContainerCase& c : {ContainerCase{"mp4", "h264", "aac"}, ContainerCase{"mkv", "h264", "flac"},
                                   ContainerCase{"webm", "vp9", "opus"}}) {
        SCOPED_TRACE(c.extension);
        const std::string video = dir.file(std::string("run.") + c.extension), wav = dir.file("run.wav");
        ASSERT_EQ(testing::run_hollomer({"--dir=" + demo_dir, "--keys=esc", "--video=" + video, "--video-size=320x240",
                                         "--wav=" + wav}),
                  0);
        EXPECT_FALSE(testing::path_exists(video + ".part"));
        const testing::DecodedVideo v = testing::decode_video(video, {}, true);
        ASSERT_EQ(v.error, "");
        EXPECT_EQ(v.video_codec, c.video_codec);
        EXPECT_EQ(v.audio_codec, c.audio_codec);
        EXPECT_EQ(v.width, 320);
        EXPECT_EQ(v.height, 240);
        EXPECT_EQ(v.sar_num, v.sar_den);

        const std::vector<int16_t> pcm = wav_samples(wav);
        const double run_seconds = double(pcm.size() / 2) / video_sample_rate;
        ASSERT_GT(run_seconds, 1.0);
        const auto frames = static_cast<int64_t>(v.frame_times_us.size());
        // One frame per retrace period of the run: together they cover it, and the last one
        // starts within it (the WAV's length is whole samples, hence the sample's leeway).
        const double sample_seconds = 1.0 / video_sample_rate;
        EXPECT_GE(frames * frame_seconds, run_seconds);
        EXPECT_LE((frames - 1) * frame_seconds, run_seconds + sample_seconds);
        // Matroska keeps times in whole milliseconds; MP4 in the frame rate's own ticks.
        const bool exact = std::string(c.extension) == "mp4";
        if (exact) {
            EXPECT_EQ(v.rate_num, video_frame_rate_num);
            EXPECT_EQ(v.rate_den, video_frame_rate_den);
            EXPECT_EQ(v.time_base_den % video_frame_rate_num, 0);
        } else {
            EXPECT_NEAR(double(v.rate_num) / v.rate_den, 1.0 / frame_seconds, 1e-4);
        }
        for (int64_t k = 0; k < frames; ++k)
            ASSERT_NEAR(double(v.frame_times_us[k]), k * frame_seconds * 1e6, exact ? 1.0 : 500.0) << "frame " << k;

        EXPECT_EQ(v.sample_rate, video_sample_rate);
        // The sound lasts as long as the pictures, within a frame.
        EXPECT_NEAR(double(v.audio_samples) / video_sample_rate, frames * frame_seconds, frame_seconds + sample_seconds);
        if (std::string(c.audio_codec) == "flac") EXPECT_TRUE(v.audio == pcm) << "the WAV's samples, exactly";
        else EXPECT_NEAR(double(v.audio_samples), double(pcm.size() / 2), 2048.0);   // encoder priming
    }
}

// A seek (--start) records from where it arrives: the sound is the WAV's of the same run, and
// the pictures last as long.
TEST(VideoExport, StartRecordsFromWhereTheSeekArrives) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    const std::string video = dir.file("end.mkv"), wav = dir.file("end.wav"), log = dir.file("end.txt");
    ASSERT_EQ(testing::run_hollomer({"--dir=" + demo_dir, "-noconfig", "--start=end_screen", "--video=" + video,
                                     "--video-size=320x240", "--wav=" + wav, "--frame-log=" + log}),
              0);
    const testing::DecodedVideo v = testing::decode_video(video, {}, true);
    ASSERT_EQ(v.error, "");
    const std::vector<int16_t> pcm = wav_samples(wav);
    EXPECT_TRUE(v.audio == pcm) << "the WAV's samples, exactly";
    const double run_seconds = double(pcm.size() / 2) / video_sample_rate;
    const auto frames = static_cast<int64_t>(v.frame_times_us.size());
    EXPECT_NEAR(frames * frame_seconds, run_seconds, frame_seconds);
    // The end screen's retraces, as the frame log has them from there.
    const std::string text = testing::read_text_file(log);
    EXPECT_EQ(frames, std::count(text.begin(), text.end(), '\n') - 1);
}

TEST(VideoExport, LosslessFramesAreTheScreenshotsScaled) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    // Retraces where the cursor and blinking characters are in their shown phase, as the
    // screenshot draws them.
    const std::vector<int> retraces = {64, 192, 320};
    for (const char* extension : {"mkv", "webm"}) {
        SCOPED_TRACE(extension);
        const std::string video = dir.file(std::string("lossless.") + extension);
        std::vector<std::string> args = {"--dir=" + demo_dir, "--keys=esc", "--video=" + video,
                                         "--video-size=640x480", "--video-lossless"};
        for (int n : retraces) args.push_back("--screenshot=" + std::to_string(n) + ":" + dir.file(std::to_string(n) + ".png"));
        ASSERT_EQ(testing::run_hollomer(args), 0);
        const testing::DecodedVideo v = testing::decode_video(video, {retraces.begin(), retraces.end()});
        ASSERT_EQ(v.error, "");
        ASSERT_EQ(v.rgb_frames.size(), retraces.size());
        for (size_t i = 0; i < retraces.size(); ++i) {
            const Png shot = read_png(dir.file(std::to_string(retraces[i]) + ".png"));
            ASSERT_EQ(shot.width, 720);
            EXPECT_TRUE(v.rgb_frames[i] == sharp_scaled(shot.rgb, shot.width, shot.height, 640, 480))
                << "frame " << retraces[i];
        }
    }
}

// A file that switches from text mode to mode 13h keeps one size and shape; both pictures
// arrive as the display showed them.
TEST(VideoExport, ModeChangeKeepsTheSizeAndAspect) {
    testing::TempDir dir;
    VideoSettings settings;
    settings.path = dir.file("modes.mkv");
    settings.container = VideoContainer::mkv;
    settings.width = 640;
    settings.height = 480;
    settings.lossless = true;
    std::string error;
    VideoWriterPtr writer = start_video_writer(settings, error);
    ASSERT_TRUE(writer) << error;

    Machine m;
    m.mode = DisplayMode::text;
    for (size_t i = 0; i < 4000; i += 2) {
        m.text[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
        m.text[i + 1] = static_cast<uint8_t>(0x1F);
    }
    for (int n = 0; n < 20; ++n) ASSERT_TRUE(video_writer_frame(*writer, m, n));
    m.mode = DisplayMode::mode13h;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) m.vga[y * screen_width + x] = x < screen_width / 2 ? 1 : 2;
    m.dac.entries.fill(0);
    m.dac.entries[3 * 1 + 0] = 63;   // colour 1: red, colour 2: blue
    m.dac.entries[3 * 2 + 2] = 63;
    for (int n = 20; n < 40; ++n) ASSERT_TRUE(video_writer_frame(*writer, m, n));
    const std::vector<float> silence(2 * 40 * 685, 0.0f);
    ASSERT_TRUE(video_writer_sound(*writer, silence.data(), silence.size() / 2));
    ASSERT_TRUE(finish_video_writer(*writer, error)) << error;

    const testing::DecodedVideo v = testing::decode_video(settings.path, {0, 30});
    ASSERT_EQ(v.error, "");
    ASSERT_EQ(v.frame_sizes.size(), 40u);
    for (auto [w, h] : v.frame_sizes) {
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
    }
    ASSERT_EQ(v.rgb_frames.size(), 2u);
    std::vector<uint8_t> text(720 * 400 * 3);
    render_text_rgb24(m, text_blink_phases(0), text);   // m.text is unchanged by the mode switch
    EXPECT_TRUE(v.rgb_frames[0] == sharp_scaled(text, 720, 400, 640, 480));
    // 320 columns to 640 are whole steps: the halves meet between columns 319 and 320.
    for (int y : {0, 239, 479}) {
        const uint8_t* row = &v.rgb_frames[1][static_cast<size_t>(y) * 640 * 3];
        EXPECT_EQ(row[319 * 3 + 0], 255);
        EXPECT_EQ(row[319 * 3 + 2], 0);
        EXPECT_EQ(row[320 * 3 + 0], 0);
        EXPECT_EQ(row[320 * 3 + 2], 255);
    }
}

// The window's keys: numbered screenshots at the size asked for, and a recording from the next
// retrace to the key that stops it, with the soundtrack from the same moment.
TEST(KeyCapture, ScreenshotsAndRecordingsAreNumberedFiles) {
    testing::TempDir dir;
    KeyCaptureOutput keys = key_capture_output(dir.path());
    Machine m;
    m.mode = DisplayMode::mode13h;
    m.vga.fill(1);
    m.dac.entries[3] = 63;
    ::testing::internal::CaptureStderr();
    capture_screenshot(*keys.capture, m, 1280, 960);
    capture_screenshot(*keys.capture, m, 640, 480);
    const Png first = read_png(dir.file("hollomer-0001.png"));
    const Png second = read_png(dir.file("hollomer-0002.png"));
    EXPECT_EQ(first.width, 1280);
    EXPECT_EQ(first.height, 960);
    EXPECT_EQ(second.width, 640);
    ASSERT_FALSE(first.rgb.empty());
    EXPECT_EQ(first.rgb[0], 255);

    m.clock.retrace_starts_passed = 10;   // shown now: retrace 10; the recording starts at 11
    toggle_recording(*keys.capture, m);
    EXPECT_TRUE(recording(*keys.capture));
    const std::vector<float> tick(2 * 100, 0.25f);
    for (int64_t n = 11; n <= 80; ++n) {
        keys.output.on_display_time(m, n, retrace_start_us(n));
        for (int k = 0; k < 7; ++k) keys.output.on_sound(tick.data(), 100);
    }
    toggle_recording(*keys.capture, m);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(recording(*keys.capture));
    EXPECT_NE(err.find("screenshot " + dir.file("hollomer-0001.png") + " (1280x960)"), std::string::npos) << err;
    EXPECT_NE(err.find("recorded " + dir.file("hollomer-0001.mp4")), std::string::npos) << err;

    const testing::DecodedVideo v = testing::decode_video(dir.file("hollomer-0001.mp4"));
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.frame_times_us.size(), 70u);
    EXPECT_EQ(v.width, 1440);
    // The sound heard before retrace 11 started is not in the file.
    const int64_t before = (retrace_start_us(11) * video_sample_rate + 999999) / 1000000;
    EXPECT_NEAR(double(v.audio_samples), 70 * 700 - double(before), 1024.0);
}

TEST(SharpScaler, WholeStepsAreNearestNeighbourAndFlatColourStaysFlat) {
    struct Case {
        int source, target;
    };
    for (Case c : {Case{320, 1600}, Case{200, 1200}, Case{320, 1440}, Case{200, 1080}, Case{400, 720}, Case{200, 240}}) {
        SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
        const ScaleTaps taps = sharp_scale_taps(c.source, c.target);
        ASSERT_EQ(taps.first.size(), static_cast<size_t>(c.target));
        const bool whole = c.target % c.source == 0;
        for (int i = 0; i < c.target; ++i) {
            const int n = taps.offset[i + 1] - taps.offset[i];
            int sum = 0;
            for (int k = 0; k < n; ++k) sum += taps.weights[taps.offset[i] + k];
            ASSERT_EQ(sum, 1 << scale_weight_bits);
            // Never more than two source pixels meet in one output pixel: no blur beyond an edge.
            ASSERT_LE(n, 2);
            if (whole) {
                ASSERT_EQ(n, 1);
                ASSERT_EQ(taps.first[i], i / (c.target / c.source));
            }
        }
    }
    std::vector<uint8_t> flat(320 * 200 * 3);
    for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 10, flat[i + 1] = 200, flat[i + 2] = 255;
    const std::vector<uint8_t> out = sharp_scaled(flat, 320, 200, 1440, 1080);
    for (size_t i = 0; i < out.size(); i += 3) ASSERT_TRUE(out[i] == 10 && out[i + 1] == 200 && out[i + 2] == 255) << i;
}

TEST(VideoPicture, ColoursBecomeLimitedRangeBt709) {
    struct Case {
        uint8_t r, g, b;
        double y, cb, cr;
    };
    for (Case c : {Case{0, 0, 0, 16, 128, 128}, Case{255, 255, 255, 235, 128, 128}, Case{255, 0, 0, 63.0, 102.0, 240.0},
                   Case{0, 0, 255, 32.0, 240.0, 118.0}}) {
        const auto yuv = rgb_to_yuv709(c.r, c.g, c.b);
        EXPECT_NEAR(yuv[0] / 256.0, c.y, 0.5);
        EXPECT_NEAR(yuv[1] / 256.0, c.cb, 0.5);
        EXPECT_NEAR(yuv[2] / 256.0, c.cr, 0.5);
    }
}

TEST(VideoOptions, MistakesAreOneLineEach) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--video=demo.avi"}, "does not end in .mp4, .mkv or .webm"},
        {{"--video=demo.mp4", "--video-size=1440x1000"}, "is not 4:3"},
        {{"--video=demo.mp4", "--video-size=1444x1083"}, "must be even"},
        {{"--video=demo.mp4", "--video-size=big"}, "WIDTHxHEIGHT"},
        {{"--video=demo.mp4", "--video-quality=52"}, "above 51"},
        {{"--video=demo.mp4", "--video-quality=20", "--video-lossless"}, "cannot be combined"},
        {{"--video=demo.mp4", "--window"}, "runs headless"},
        {{"--video-size=960x720"}, "need --video=FILE"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"hollomer"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ParsedCommandLine parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_NE(parsed.errors[0].find(c.says), std::string::npos) << parsed.errors[0];
    }
    const char* good[] = {"hollomer", "--video=Demo.WEBM", "--video-size=960x720", "--video-quality=30"};
    const ParsedCommandLine parsed = parse_command_line(4, good);
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.host.video_width, 960);
    EXPECT_EQ(parsed.host.front_end, FrontEndKind::headless);
}

TEST(VideoOutput, UnwritablePathsStopTheRunAndLeaveNoFile) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--video=" + dir.file("missing/demo.mp4")}, "cannot write " + dir.file("missing/demo.mp4") + ": its directory"},
        // The video can be written, the sound file cannot: nothing of either is left.
        {{"--video=" + dir.file("demo.mp4"), "--wav=" + dir.file("missing/demo.wav")}, "missing/demo.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"--dir=" + demo_dir, "-noconfig"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ::testing::internal::CaptureStderr();
        const int status = testing::run_hollomer(args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(testing::path_exists(dir.file("demo.mp4")));
        EXPECT_FALSE(testing::path_exists(dir.file("demo.mp4.part")));
    }
}

}  // namespace
}  // namespace hollomer
