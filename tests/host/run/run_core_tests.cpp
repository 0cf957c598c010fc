// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run core with a front end of the test's own, in virtual time: keys typed while the
// configuration screen scrolls out are the viewer's, as they are when scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/run/measure_timeline.h"
#include "host/run/run_core.h"
#include "platform/clock.h"
#include "support/run_helpers.h"

namespace hollomer {
namespace {

using SceneStarts = std::vector<std::pair<std::string, int64_t>>;

// A run with a keyboard: Enter once the menu waits (its scroll-in is 400 retraces), and `key`
// at retrace 500, while the menu's picture scrolls out (until 800).
SceneStarts run_typing_during_the_scroll_out(KeyPress key) {
    const std::string tail = "-nosound -vsync3";
    power_on(tail, HOLLOMER_BUILD_DIR, false);
    RunCore core;
    core.tail = tail;
    core.directory = HOLLOMER_BUILD_DIR;
    core.keyboard = true;
    SceneStarts scenes;
    core.slots.record_scene_start = [&](const char* name) { scenes.emplace_back(name, core.m.clock.retraces); };
    core.slots.show_retrace = [] {};
    core.slots.show_idle = [](bool) {};
    bool entered = false, typed = false;
    core.slots.poll_keys = [&](Machine& m) {
        if (!entered && m.clock.retraces >= 400) {
            type_key(m, {13, 28});
            entered = true;
        } else if (entered && !typed && m.clock.retraces >= 500) {
            type_key(m, key);
            typed = true;
        }
    };
    EXPECT_EQ(run_with_seeks(core, std::nullopt), 0);
    return scenes;
}

TEST(RunCore, KeysTypedWhileTheConfigurationScreenScrollsOutReachTheShow) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    // Esc: the end screen as the show begins, as --keys=enter@300,esc@350 has it.
    EXPECT_EQ(run_typing_during_the_scroll_out({27, 1}),
              (SceneStarts{{"intro_credits", 800}, {"end_screen", 801}}));
    // Page Down: the next scene; the run played again for it gives the demo only its Enter.
    const SceneStarts seek = run_typing_during_the_scroll_out({0, 81});
    ASSERT_GE(seek.size(), 3u);
    EXPECT_EQ(seek[0], std::make_pair(std::string("intro_credits"), int64_t{800}));
    EXPECT_EQ(seek[1], std::make_pair(std::string("space_poem"), int64_t{3168}));
    EXPECT_EQ(seek.back().first, "end_screen");
}

// The time line measured before the run is for the options the configuration screen starts
// with; when the viewer changes them there, it is measured again as the show begins, with the
// keys the screen had, and the show goes on from its start as a seek would.
TEST(RunCore, ATimeLineIsMeasuredAgainWhenTheConfigurationScreenChangesTheOptions) {
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    const std::string tail = "-nosound -vsync3";
    TimelineRun before;
    before.tail = tail;
    before.directory = HOLLOMER_BUILD_DIR;
    before.keys = timeline_keys(std::nullopt);
    const std::optional<MeasuredTimeline> measured = measure_demo_timeline(before);
    ASSERT_TRUE(measured && measured->complete);
    EXPECT_EQ(measured->timeline.scenes.size(), 8u);
    EXPECT_NEAR(static_cast<double>(measured->timeline.scenes[0].at_us), static_cast<double>(retrace_start_us(800)), 1000);

    power_on(tail, HOLLOMER_BUILD_DIR, false);
    RunCore core;
    core.tail = tail;
    core.directory = HOLLOMER_BUILD_DIR;
    core.keyboard = true;
    core.keep_timeline = true;
    core.viewer.timeline = measured->timeline;
    SceneStarts scenes;
    core.slots.record_scene_start = [&](const char* name) { scenes.emplace_back(name, core.m.clock.retraces); };
    core.slots.show_retrace = [] {};
    core.slots.show_idle = [](bool) {};
    // Up twice to the retrace menu, Enter: Never instead of Always; Down twice, Enter: start.
    const KeyPress up{0, 72}, down{0, 80}, enter{13, 28};
    std::vector<KeyPress> typed = {up, up, enter, down, down, enter};
    core.slots.poll_keys = [&](Machine& m) {
        if (!typed.empty() && m.clock.retraces >= 400) {
            type_key(m, typed.front());
            typed.erase(typed.begin());
        }
    };
    EXPECT_EQ(run_with_seeks(core, std::nullopt), 0);
    ASSERT_TRUE(core.viewer.timeline);
    EXPECT_EQ(core.viewer.timeline->options.vsync_mode, VsyncMode::never);
    EXPECT_LT(core.viewer.timeline->end_us, measured->timeline.end_us / 5);
    // The show began once, from its first scene, and ran to its end as the time line says.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front().first, "intro_credits");
    EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(), [](const auto& s) { return s.first == "intro_credits"; }), 1);
    EXPECT_EQ(scenes.back().first, "end_screen");
    EXPECT_EQ(core.viewer.timeline->scenes.size(), 8u);
}

}  // namespace
}  // namespace hollomer
