// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/capture/display_hash.h"
#include "host/capture/encoder_tuning.h"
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
        // The first sample sounds with the first picture.
        EXPECT_NEAR(double(v.audio_start_us), 0.0, 1000.0);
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

// A frame shows the picture the demo made during its retrace period. The configuration
// screen's waits begin with the first retrace, so there its screenshot at retrace n (made in
// period n - 1) is frame n - 1.
TEST(VideoExport, LosslessFramesAreTheScreenshotsScaled) {
    testing::TempDir dir;
    const std::string demo_dir = testing::built_or_small_demo(dir);
    // Retraces where the cursor and blinking characters are in their shown phase, as the
    // screenshot draws them.
    const std::vector<int> retraces = {65, 193, 321};
    for (const char* extension : {"mkv", "webm"}) {
        SCOPED_TRACE(extension);
        const std::string video = dir.file(std::string("lossless.") + extension);
        std::vector<std::string> args = {"--dir=" + demo_dir, "--keys=esc", "--video=" + video,
                                         "--video-size=640x480", "--video-lossless"};
        for (int n : retraces) args.push_back("--screenshot=" + std::to_string(n) + ":" + dir.file(std::to_string(n) + ".png"));
        ASSERT_EQ(testing::run_hollomer(args), 0);
        std::set<int> frames;
        for (int n : retraces) frames.insert(n - 1);
        const testing::DecodedVideo v = testing::decode_video(video, frames);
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
    // Frame k shows the display at the next retrace start after its own: frames 0-19 text.
    for (int n = 0; n <= 20; ++n) ASSERT_TRUE(video_writer_display(*writer, m, n, retrace_start_us(n)));
    m.mode = DisplayMode::mode13h;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) m.vga[y * screen_width + x] = x < screen_width / 2 ? 1 : 2;
    m.dac.entries.fill(0);
    m.dac.entries[3 * 1 + 0] = 63;   // colour 1: red, colour 2: blue
    m.dac.entries[3 * 2 + 2] = 63;
    for (int n = 21; n <= 40; ++n) ASSERT_TRUE(video_writer_display(*writer, m, n, retrace_start_us(n)));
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

// The window's keys: numbered screenshots at the size asked for, and a recording of the
// frames from the next retrace to the key that stops it (its sound: see the window's tests).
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
    for (int64_t n = 11; n <= 81; ++n) keys.output.on_display_time(m, n, retrace_start_us(n));
    toggle_recording(*keys.capture, m);
    EXPECT_FALSE(recording(*keys.capture));
    // A second one while the first is being completed takes the next number.
    toggle_recording(*keys.capture, m);
    for (int64_t n = 82; n <= 92; ++n) keys.output.on_display_time(m, n, retrace_start_us(n));
    std::vector<std::string> problems;
    keys.output.finish(problems);   // completes both
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(problems.empty());
    EXPECT_NE(err.find("screenshot " + dir.file("hollomer-0001.png") + " (1280x960)"), std::string::npos) << err;
    EXPECT_NE(err.find("recorded " + dir.file("hollomer-0001.mp4")), std::string::npos) << err;
    EXPECT_NE(err.find("recorded " + dir.file("hollomer-0002.mp4")), std::string::npos) << err;

    const testing::DecodedVideo v = testing::decode_video(dir.file("hollomer-0001.mp4"));
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.frame_times_us.size(), 70u);
    EXPECT_EQ(v.width, 1440);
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

// A size whose export would not fit in the machine's memory is refused before the run, in a
// line that says how much it needs and how much there is.
TEST(VideoOptions, ASizeBeyondTheMachinesMemoryIsRefused) {
    const int64_t gigabyte = int64_t{1} << 30;
    for (const char* path : {"a.mp4", "a.mkv", "a.webm"}) {
        SCOPED_TRACE(path);
        VideoSettings settings;
        settings.path = path;
        settings.container = *video_container_for(path);
        EXPECT_EQ(video_memory_refusal(settings, 4 * gigabyte), "");   // 1440x1080
        settings.width = 7680;
        settings.height = 5760;
        const std::string refusal = video_memory_refusal(settings, 4 * gigabyte);
        EXPECT_NE(refusal.find("--video-size=7680x5760: the export would need about "), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("this machine has 4.0 GB"), std::string::npos) << refusal;
        EXPECT_EQ(video_memory_refusal(settings, 64 * gigabyte), "");
        EXPECT_EQ(video_memory_refusal(settings, 0), "");   // unknown: not refused
    }
    EXPECT_GT(machine_memory_bytes(), gigabyte / 4);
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


bool demo_built() { return testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN"); }

// The frame log's lines by retrace: mode and hash.
std::map<int64_t, std::pair<std::string, std::string>> frame_log_lines(const std::string& path) {
    std::map<int64_t, std::pair<std::string, std::string>> lines;
    std::istringstream in(testing::read_text_file(path));
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("scene ")) continue;
        std::istringstream words(line);
        int64_t retrace = 0;
        std::string mode, hash;
        words >> retrace >> mode >> hash;
        lines[retrace] = {mode, hash};
    }
    return lines;
}

// A 1600x1200 RGB frame of a mode 13h picture holds each VGA pixel as 5 x 6 pixels: one of
// each, hashed as the frame log hashes the display.
std::string mode13h_hash(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> picture;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* px = &rgb[((static_cast<size_t>(y) * 6 + 3) * 1600 + x * 5 + 2) * 3];
            picture.insert(picture.end(), px, px + 3);
        }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(picture.data(), picture.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Frame n is the picture of the frame log's line n, in every container: a lossless export at
// the whole step of mode 13h, hashed back, against the log of the same run. The intro's
// pictures change from line to line there, so a frame early or late shows.
TEST(VideoExport, FrameNIsTheFrameLogsLineN) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    for (const char* extension : {"mkv", "webm", "mp4"}) {
        SCOPED_TRACE(extension);
        const std::string video = dir.file(std::string("frames.") + extension), log = dir.file("frames.log");
        ASSERT_EQ(testing::run_hollomer({"--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3", "--keys=esc@40",
                                         "--video=" + video, "--video-size=1600x1200", "--video-lossless",
                                         "--frame-log=" + log}),
                  0);
        const auto lines = frame_log_lines(log);
        std::set<int> wanted;
        for (int n = 1; n <= 40; ++n) wanted.insert(n);
        const testing::DecodedVideo v = testing::decode_video(video, wanted);
        ASSERT_EQ(v.error, "");
        ASSERT_EQ(v.rgb_frames.size(), wanted.size());
        int compared = 0, changes = 0;
        for (int n = 1; n <= 40; ++n) {
            const auto& [mode, hash] = lines.at(n);
            if (mode != "13h") continue;
            EXPECT_EQ(mode13h_hash(v.rgb_frames[static_cast<size_t>(n - 1)]), hash) << "frame " << n;
            ++compared;
            if (lines.at(n - 1 > 0 ? n - 1 : 1).second != hash) ++changes;
        }
        EXPECT_EQ(compared, 40);
        EXPECT_GE(changes, 3);
    }
}

// At 60 frames a second each frame shows the display as it stood at the frame's time (the
// picture of the retrace period it falls in), and the frames cover the run.
TEST(VideoExport, SixtyFramesASecondShowTheDisplayAtTheirTimes) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    const std::string video = dir.file("sixty.mkv"), log = dir.file("sixty.log"), wav = dir.file("sixty.wav");
    ASSERT_EQ(testing::run_hollomer({"--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3", "--keys=esc@40",
                                     "--video=" + video, "--video-size=1600x1200", "--video-lossless",
                                     "--video-fps=60", "--frame-log=" + log, "--wav=" + wav}),
              0);
    const auto lines = frame_log_lines(log);
    std::set<int> wanted;
    for (int k = 1; k <= 34; ++k) wanted.insert(k);
    const testing::DecodedVideo v = testing::decode_video(video, wanted);
    ASSERT_EQ(v.error, "");
    for (int k = 1; k <= 34; ++k) {
        // The first retrace start after the frame's start; the picture there is the line before.
        int64_t r = 1;
        while ((retrace_start_us(r) - 1) * 60 <= k * int64_t{1000000}) ++r;
        const auto& [mode, hash] = lines.at(r - 1);
        ASSERT_EQ(mode, "13h");
        EXPECT_EQ(mode13h_hash(v.rgb_frames[static_cast<size_t>(k - 1)]), hash) << "frame " << k;
    }
    const auto frames = static_cast<int64_t>(v.frame_times_us.size());
    for (int64_t k = 0; k < frames; ++k)
        ASSERT_NEAR(double(v.frame_times_us[k]), k * 1e6 / 60, 500.0) << "frame " << k;
    const double run_seconds = double(wav_samples(wav).size() / 2) / video_sample_rate;
    EXPECT_GE(frames / 60.0 + 1.0 / video_sample_rate, run_seconds);
    EXPECT_LT((frames - 1) / 60.0, run_seconds);
    EXPECT_NEAR(double(v.audio_samples) / video_sample_rate, run_seconds, 1.0 / 60);
}

// Each scene is a chapter, as players show them on the timeline: named as the frame log names
// it, from the first frame that shows it, as ffprobe reads them back.
TEST(VideoExport, ScenesAreChapters) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    if (testing::command_output("command -v ffprobe").empty()) GTEST_SKIP() << "ffprobe is not installed";
    testing::TempDir dir;
    for (const char* extension : {"mp4", "mkv", "webm"}) {
        SCOPED_TRACE(extension);
        const std::string video = dir.file(std::string("scenes.") + extension), log = dir.file("scenes.log");
        ASSERT_EQ(testing::run_hollomer({"--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3", "--keys=esc@2500",
                                         "--video=" + video, "--video-size=320x240", "--frame-log=" + log}),
                  0);
        // The scenes' lines: a scene's first picture is the line after its start.
        std::vector<std::pair<std::string, double>> scenes;
        std::istringstream in(testing::read_text_file(log));
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("scene ")) continue;
            std::istringstream words(line.substr(6));
            std::string name;
            int64_t retrace = 0;
            words >> name >> retrace;
            scenes.emplace_back(name, scenes.empty() ? 0.0 : (retrace + 1) * frame_seconds);
        }
        ASSERT_EQ(scenes.size(), 3u);   // intro_credits, space_poem, end_screen
        const std::string probe = testing::command_output(
            "ffprobe -v error -show_chapters -of csv=p=0 -show_entries chapter=start_time,end_time:chapter_tags=title '" +
            video + "'");
        std::istringstream chapters(probe);
        std::vector<std::pair<std::string, double>> read;
        double last_end = 0;
        for (std::string line; std::getline(chapters, line);) {
            std::istringstream fields(line);
            std::string start, end, title;
            std::getline(fields, start, ',');
            std::getline(fields, end, ',');
            std::getline(fields, title, ',');
            EXPECT_NEAR(std::stod(start), last_end, 0.002) << line;
            last_end = std::stod(end);
            read.emplace_back(title, std::stod(start));
        }
        ASSERT_EQ(read.size(), scenes.size()) << probe;
        for (size_t i = 0; i < scenes.size(); ++i) {
            EXPECT_EQ(read[i].first, scenes[i].first);
            EXPECT_NEAR(read[i].second, scenes[i].second, 0.001) << scenes[i].first;
        }
        const testing::DecodedVideo v = testing::decode_video(video);
        EXPECT_NEAR(last_end, double(v.frame_times_us.size()) * frame_seconds, 0.002);
    }
}

// Pictures and the repeats between them (encoded without a scaler) come out in their order,
// whatever the threads' pace: a picture that lasts seven frames, over and over.
TEST(VideoExport, RepeatsAndPicturesKeepTheirOrder) {
    testing::TempDir dir;
    VideoSettings settings;
    settings.path = dir.file("repeats.mkv");
    settings.container = VideoContainer::mkv;
    settings.width = 1600;
    settings.height = 1200;
    settings.lossless = true;
    std::string error;
    VideoWriterPtr writer = start_video_writer(settings, error);
    ASSERT_TRUE(writer) << error;
    Machine m;
    m.mode = DisplayMode::mode13h;
    std::vector<std::string> shown;   // the display's hash at each call
    const int calls = 211;
    for (int n = 0; n < calls; ++n) {
        for (size_t i = 0; i < m.vga.size(); ++i) m.vga[i] = static_cast<uint8_t>(i / 320 + i % 320 + 37 * (n / 7));
        shown.push_back(display_sha256(m));
        ASSERT_TRUE(video_writer_display(*writer, m, n, retrace_start_us(n)));
    }
    ASSERT_TRUE(finish_video_writer(*writer, error)) << error;
    std::set<int> all;
    for (int k = 0; k + 1 < calls; ++k) all.insert(k);
    const testing::DecodedVideo v = testing::decode_video(settings.path, all);
    ASSERT_EQ(v.error, "");
    ASSERT_EQ(v.rgb_frames.size(), all.size());
    for (int k = 0; k + 1 < calls; ++k)
        ASSERT_EQ(mode13h_hash(v.rgb_frames[static_cast<size_t>(k)]), shown[static_cast<size_t>(k + 1)]) << "frame " << k;
}

// Packets reach the file as they are made: the .part file has grown long before the end, in
// every container (Matroska's clusters are written whole).
TEST(VideoExport, ThePartFileGrowsAsTheVideoIsMade) {
    const std::pair<VideoContainer, const char*> cases[] = {
        {VideoContainer::mp4, "growing.mp4"}, {VideoContainer::mkv, "growing.mkv"}, {VideoContainer::webm, "growing.webm"}};
    for (const auto& [container, name] : cases) {
        testing::TempDir dir;
        VideoSettings settings;
        settings.container = container;
        settings.path = dir.file(name);
        SCOPED_TRACE(settings.path);
        settings.width = 320;
        settings.height = 240;
        std::string error;
        VideoWriterPtr writer = start_video_writer(settings, error);
        ASSERT_TRUE(writer) << error;
        const std::string part = settings.path + ".part";
        std::vector<int64_t> sizes;   // the .part file's size as frames 0, 100, 200... are encoded
        set_video_writer_frame_hook(*writer, [&](int64_t frame) {
            struct stat st {};
            if (frame % 100 == 0 && ::stat(part.c_str(), &st) == 0) sizes.push_back(st.st_size);
        });
        Machine m;
        m.mode = DisplayMode::mode13h;
        const int frames = 700;   // 10 s
        std::vector<float> tone(2 * 685);
        for (int n = 0; n <= frames; ++n) {
            for (size_t i = 0; i < m.vga.size(); ++i) m.vga[i] = static_cast<uint8_t>((i * 7 + n * 13) ^ (i >> 5));
            for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.25f * std::sin(0.05f * float(n * 685 + i / 2));
            ASSERT_TRUE(video_writer_sound(*writer, tone.data(), tone.size() / 2));
            ASSERT_TRUE(video_writer_display(*writer, m, n, retrace_start_us(n)));
        }
        ASSERT_TRUE(finish_video_writer(*writer, error)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(settings.path.c_str(), &st), 0);
        ASSERT_EQ(sizes.size(), 7u);
        // By frame 200 (under 3 s of the video) much of what was encoded is in the file.
        EXPECT_GT(sizes[2], sizes[0] + 20000);
        EXPECT_GT(sizes[6], sizes[2]);
    }
}

}  // namespace
}  // namespace hollomer
