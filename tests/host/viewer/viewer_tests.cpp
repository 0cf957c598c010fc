// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's keys and seeks in headless runs of the built demo: Esc to the end screen, pause,
// next and previous scene, --start, --volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/run/key_script.h"
#include "host/viewer/seek_target.h"
#include "host/viewer/viewer.h"
#include "host/sound/audio_session.h"
#include "host/sound/opl_renderer.h"
#include "platform/clock.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/wav_samples.h"

namespace hollomer {
namespace {

using testing::demo_built;

std::vector<std::string> lines_of(const std::string& path) {
    std::istringstream in(testing::read_text_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct SceneLine {
    std::string name;
    int64_t retrace = 0;
    size_t index = 0;           // line number in the log
};

std::vector<SceneLine> scene_lines(const std::vector<std::string>& log) {
    std::vector<SceneLine> scenes;
    for (size_t i = 0; i < log.size(); ++i) {
        if (!log[i].starts_with("scene ")) continue;
        std::istringstream fields(log[i].substr(6));
        SceneLine s;
        fields >> s.name >> s.retrace;
        s.index = i;
        scenes.push_back(s);
    }
    return scenes;
}

// A headless run of the built demo straight into the show.
int run_show(const testing::TempDir& dir, std::vector<std::string> args, const std::string& name) {
    std::vector<std::string> all = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3",
                                    "--frame-log=" + dir.file(name + ".log"), "--wav=" + dir.file(name + ".wav")};
    all.insert(all.end(), args.begin(), args.end());
    return testing::run_hollomer(all);
}

TEST(ViewerKeys, EscDuringTheScenesBringsTheEndScreenAndASecondOneFinishesIt) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    for (const char* keys : {"--keys=esc@1500", "--keys=q@1500,esc@1600"}) {
        SCOPED_TRACE(keys);
        ASSERT_EQ(run_show(dir, {keys}, "esc"), 0);
        const auto log = lines_of(dir.file("esc.log"));
        const auto scenes = scene_lines(log);
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[1].name, "end_screen");
        EXPECT_EQ(scenes[1].retrace, 1500);
        // The end screen plays its 460 retraces and the program ends on its text.
        EXPECT_EQ(std::stoll(log.back()), 1500 + 460);
        EXPECT_NE(log.back().find(" text "), std::string::npos);
    }
}

TEST(ViewerKeys, PauseStopsTheDemosTimeAndItsSound) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    ASSERT_EQ(run_show(dir, {"--keys=esc@900"}, "straight"), 0);
    // Paused at 300 and again at 600; each time the next key resumes.
    ASSERT_EQ(run_show(dir, {"--keys=pause@300,p,space@600,pause,esc@900"}, "paused"), 0);
    EXPECT_EQ(testing::read_text_file(dir.file("paused.log")), testing::read_text_file(dir.file("straight.log")));
    EXPECT_EQ(testing::read_wav_samples(dir.file("paused.wav")), testing::read_wav_samples(dir.file("straight.wav")));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_show(dir, {"--keys=pause@300"}, "stuck"), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("paused"), std::string::npos);
}

// While paused, a seek or a volume acts and the show stays paused until the pause key: the run
// is the one that acted at the same retrace without pausing.
TEST(ViewerKeys, KeysWhilePausedActAndTheShowStaysPaused) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    const struct {
        const char* paused;
        const char* unpaused;
    } cases[] = {
        {"--keys=p@300,m,p,esc@900", "--keys=m@300,esc@900"},
        {"--keys=p@300,-,-,+,p,esc@900", "--keys=-@300,-@300,+@300,esc@900"},
        {"--keys=p@300,n,p,esc@2400", "--keys=n@300,esc@2400"},
        {"--keys=pgdn@100,p@2500,b,b,p,esc@300", "--keys=pgdn@100,b@2500,b,esc@300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paused);
        ASSERT_EQ(run_show(dir, {c.unpaused}, "unpaused"), 0);
        ASSERT_EQ(run_show(dir, {c.paused}, "paused"), 0);
        EXPECT_EQ(testing::read_text_file(dir.file("paused.log")), testing::read_text_file(dir.file("unpaused.log")));
        EXPECT_EQ(testing::read_wav_samples(dir.file("paused.wav")), testing::read_wav_samples(dir.file("unpaused.wav")));
    }
    // A seek while paused arrives paused: with no key to go on, the run says so.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_show(dir, {"--keys=p@300,n"}, "stuck"), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("paused"), std::string::npos);
}

TEST(ViewerKeys, PageDownAndPageUpGoToSceneStarts) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    struct Case {
        const char* keys;
        std::vector<std::string> scenes;  // as the log names them, in order
    };
    const Case cases[] = {
        {"--keys=pgdn@100,esc@2400", {"intro_credits", "space_poem", "end_screen"}},
        {"--keys=n@100,n@2380,esc@6100", {"intro_credits", "space_poem", "vector_balls", "end_screen"}},
        // Well into a scene: back to its start; near its start: the scene before.
        {"--keys=pgdn@100,pgup@2600,esc@2380", {"intro_credits", "space_poem", "space_poem", "end_screen"}},
        {"--keys=pgdn@100,b@2400,esc@300", {"intro_credits", "space_poem", "intro_credits", "end_screen"}},
    };
    ASSERT_EQ(run_show(dir, {"--keys=esc@6200"}, "straight"), 0);
    const auto straight = lines_of(dir.file("straight.log"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(run_show(dir, {c.keys}, "skip"), 0);
        const auto log = lines_of(dir.file("skip.log"));
        std::vector<std::string> names;
        for (const auto& s : scene_lines(log)) names.push_back(s.name);
        EXPECT_EQ(names, c.scenes);
        // What follows a seek is what an unbroken run shows from that scene's start.
        const auto scenes = scene_lines(log);
        const SceneLine& landed = scenes[1];
        for (const auto& s : scene_lines(straight)) {
            if (s.name != landed.name) continue;
            EXPECT_EQ(log[landed.index], straight[s.index]);
            EXPECT_EQ(log[landed.index + 1], straight[s.index + 1]);
        }
    }
}

// Where the seek's WAV lies in the unbroken run's: the frame of `whole` at which `part` begins,
// looked for near `near` (the frame of the retrace the scene starts at) by comparing the
// frames [from, from + count) of `part`; nullopt when they match nowhere there.
std::optional<size_t> matching_offset(const std::vector<int16_t>& whole, const std::vector<int16_t>& part,
                                      size_t near, size_t from, size_t count) {
    const auto first = part.begin() + 2 * static_cast<std::ptrdiff_t>(from);
    for (size_t at = near; at < near + 2000 && 2 * (at + from + count) <= whole.size(); ++at)
        if (std::equal(first, first + 2 * static_cast<std::ptrdiff_t>(count),
                       whole.begin() + 2 * static_cast<std::ptrdiff_t>(at + from)))
            return at;
    return std::nullopt;
}

TEST(ViewerSeek, StartingAtEverySceneShowsAndSoundsAsTheUnbrokenRunDoesFromThere) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    ASSERT_EQ(run_show(dir, {}, "whole"), 0);
    const auto whole_log = lines_of(dir.file("whole.log"));
    const auto whole_wav = testing::read_wav_samples(dir.file("whole.wav"));
    for (const SceneLine& scene : scene_lines(whole_log)) {
        SCOPED_TRACE(scene.name);
        // Three seconds of the scene are enough to compare; Esc then ends the run early.
        const int64_t esc_at = scene.retrace + 210;
        std::vector<std::string> args = {"--start=" + scene.name};
        if (scene.name != "end_screen") args.push_back("--keys=esc@" + std::to_string(esc_at));
        ASSERT_EQ(run_show(dir, args, "seek"), 0);
        const auto log = lines_of(dir.file("seek.log"));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], whole_log[scene.index]);
        size_t compared = 0;
        for (size_t i = 0; i < log.size(); ++i, ++compared) {
            if (i > 0 && log[i].starts_with("scene end_screen")) break;
            ASSERT_EQ(log[i], whole_log[scene.index + i]) << "line " << i;
        }
        EXPECT_GT(compared, 100u);

        // The sound from the seek on is the unbroken run's, to the bit once the notes sounding
        // at the seek have settled (within its first second), up to the Esc.
        const auto wav = testing::read_wav_samples(dir.file("seek.wav"));
        const size_t second = 48000, frames = std::min<size_t>(wav.size() / 2, 3 * second - 4800);
        ASSERT_GT(frames, 2 * second);
        const auto near = static_cast<size_t>(output_frame_at(retrace_start_us(scene.retrace)));
        EXPECT_TRUE(matching_offset(whole_wav, wav, near, second, frames - second).has_value());
    }
}

TEST(ViewerSeek, StartingAtATimeLandsOnTheRetraceAfterIt) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    ASSERT_EQ(run_show(dir, {"--start=100", "--keys=esc@7100"}, "time"), 0);
    const auto log = lines_of(dir.file("time.log"));
    ASSERT_FALSE(log.empty());
    // The first retrace at or after 100 s (port accesses move the time on within a frame).
    const int64_t first = std::stoll(log[0]);
    EXPECT_NEAR(static_cast<double>(retrace_start_us(first)), 100e6, 1e6 / retrace_hz);

    // Past the end: refused before the run, with the demo's length.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_show(dir, {"--start=999"}, "late"), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the demo is 190.3 s long"), std::string::npos);
}

// A run left before the show (Esc on the configuration screen, or no key for it) never got
// near the place --start names; it is not said to have ended before it.
TEST(ViewerSeek, ARunLeftOnTheConfigurationScreenIsNotSaidToEndBeforeTheStart) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    struct Case {
        std::vector<std::string> keys;
        int status;
        const char* said;       // in the one line on standard error, or nothing
    };
    const Case cases[] = {
        {{"--keys=esc"}, 0, nullptr},
        {{}, 2, "has no keyboard"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "--start=space_poem"};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(testing::run_hollomer(args), c.status);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("ended before"), std::string::npos) << said;
        if (c.said) EXPECT_NE(said.find(c.said), std::string::npos) << said;
        else EXPECT_EQ(said, "");
    }
}

double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(ViewerVolume, HalfIsTenDecibelsDownAndZeroIsSilent) {
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    ASSERT_EQ(run_show(dir, {"--keys=esc@1000"}, "full"), 0);
    ASSERT_EQ(run_show(dir, {"--keys=esc@1000", "--volume=50"}, "half"), 0);
    ASSERT_EQ(run_show(dir, {"--keys=esc@1000", "--volume=0"}, "none"), 0);
    const auto full = testing::read_wav_samples(dir.file("full.wav"));
    const auto half = testing::read_wav_samples(dir.file("half.wav"));
    ASSERT_EQ(half.size(), full.size());
    ASSERT_GT(rms(full), 100.0);
    EXPECT_NEAR(rms(half) / rms(full), std::pow(10.0, -10.0 / 20.0), 0.005);
    const auto none = testing::read_wav_samples(dir.file("none.wav"));
    EXPECT_EQ(none.size(), full.size());
    EXPECT_EQ(rms(none), 0.0);
}

TEST(ViewerVolume, AMuteTakesEffectAtItsOwnMomentOfTheRun) {
    // The file's renderer runs on a thread of its own and may be anywhere when the key comes:
    // the file still changes at the key's retrace, the same on every run.
    if (!demo_built()) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    ASSERT_EQ(run_show(dir, {"--keys=esc@1000"}, "full"), 0);
    ASSERT_EQ(run_show(dir, {"--keys=m@300,esc@1000"}, "muted"), 0);
    const auto full = testing::read_wav_samples(dir.file("full.wav"));
    const auto muted = testing::read_wav_samples(dir.file("muted.wav"));
    ASSERT_EQ(muted.size(), full.size());
    size_t first = 0;
    while (first < muted.size() && muted[first] == full[first]) ++first;
    ASSERT_LT(first, muted.size());
    const double retrace_frames = 48000 / 70.086;
    EXPECT_NEAR(static_cast<double>(first / 2), 300 * retrace_frames, 2 * retrace_frames);
    EXPECT_TRUE(std::all_of(muted.begin() + static_cast<long>(first), muted.end(), [](int16_t v) { return v == 0; }));
    ASSERT_EQ(run_show(dir, {"--keys=m@300,esc@1000"}, "again"), 0);
    EXPECT_EQ(testing::read_wav_samples(dir.file("again.wav")), muted);
}

TEST(ViewerVolume, GainIsLinearInLoudness) {
    EXPECT_FLOAT_EQ(volume_gain(100), 1.0f);
    EXPECT_FLOAT_EQ(volume_gain(0), 0.0f);
    // Half the loudness is 10 dB down; a quarter, 20 dB.
    EXPECT_NEAR(20 * std::log10(volume_gain(50)), -10.0, 0.01);
    EXPECT_NEAR(20 * std::log10(volume_gain(25)), -20.0, 0.01);
}

// A host's own controls (the page's time line and volume slider) act through the viewer as its
// keys do.
TEST(ViewerControls, ASeekLeavesOnlyDuringTheShowAndAVolumeIsSetAndSaid) {
    Viewer v;
    std::vector<float> gains;
    std::vector<std::string> words;
    v.slots.set_gain = [&](float gain) { gains.push_back(gain); };
    v.slots.show_status = [&](const std::string& word) { words.push_back(word); };
    // Before the show the keys are the demo's, and so is no seek.
    EXPECT_NO_THROW(viewer_seek(v, {3, 0}));
    viewer_scene_started(v, 1, 2368);
    try {
        viewer_seek(v, {-1, 95'500'000});
        ADD_FAILURE() << "no seek";
    } catch (const SeekRequest& request) {
        EXPECT_EQ(request.target.scene, -1);
        EXPECT_EQ(request.target.time_us, 95'500'000);
    }
    // The end screen finishing unseen takes none.
    v.hurrying = true;
    EXPECT_NO_THROW(viewer_seek(v, {3, 0}));
    v.hurrying = false;

    viewer_set_volume(v, 70, false);
    viewer_set_volume(v, 70, true);
    viewer_set_volume(v, 140, false);
    ASSERT_EQ(gains.size(), 3u);
    EXPECT_FLOAT_EQ(gains[0], volume_gain(70));
    EXPECT_FLOAT_EQ(gains[1], 0.0f);
    EXPECT_FLOAT_EQ(gains[2], 1.0f);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "volume 70");
    EXPECT_TRUE(words[1].starts_with("muted")) << words[1];
    EXPECT_EQ(words[2], "volume 100");
    EXPECT_EQ(v.volume, 100);
    EXPECT_FALSE(v.muted);
}

TEST(ViewerOptions, SeekTargetsAndTimedKeys) {
    EXPECT_EQ(parse_seek_target("plasma_greetings")->scene, 5);
    EXPECT_EQ(parse_seek_target("end_screen")->scene, 7);
    EXPECT_EQ(parse_seek_target("146.9")->time_us, 146'900'000);
    EXPECT_EQ(parse_seek_target("0")->time_us, 0);
    // Seconds to the microsecond, the digits past it rounded halves to even.
    const std::pair<const char*, int64_t> times[] = {
        {".5", 500'000}, {"5.", 5'000'000}, {"0.0000015", 2}, {"0.0000025", 2}, {"0.00000251", 3},
        {"0.0000004999", 0}, {"86400", 86'400'000'000}, {"000012.250", 12'250'000}};
    for (const auto& [text, us] : times) EXPECT_EQ(parse_seek_target(text)->time_us, us) << text;
    for (const char* bad : {"", "plasma", "-3", "1e3", "12s", "nan", ".", "1.2.3", "+1", "86400.000001", "99999999999999999999"})
        EXPECT_FALSE(parse_seek_target(bad)) << bad;

    std::string error;
    auto keys = parse_key_list("pgdn@300,pause,@", error);
    ASSERT_TRUE(keys) << error;
    ASSERT_EQ(keys->size(), 3u);
    EXPECT_EQ((*keys)[0].at_retrace, 300);
    EXPECT_EQ((*keys)[1].at_retrace, 0);
    EXPECT_EQ((*keys)[2].key.character, '@');
    for (const char* bad : {"esc@", "esc@x", "esc@-1"}) {
        EXPECT_FALSE(parse_key_list(bad, error)) << bad;
        EXPECT_NE(error.find("retrace"), std::string::npos);
    }
}

}  // namespace
}  // namespace hollomer
