// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the viewer is told on the picture: the words, which of them stand and which are said
// for a while, where we are, the keys. A viewer of its own, with a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <vector>

#include "driver/demo.h"
#include "host/viewer/feedback.h"
#include "host/viewer/viewer.h"

namespace hollomer {
namespace {

using namespace std::chrono_literals;

struct TestViewer {
    Viewer v;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    int64_t demo_us = 0;
    std::deque<ViewerCommand> paused_keys;   // what the viewer presses while paused
    std::vector<Feedback> shown;             // every feedback the host was given
    std::vector<Feedback> shown_paused;      // and the one standing at each look while paused
    int held = 0;                            // hold_time(true) minus hold_time(false)

    TestViewer() {
        v.slots.wall_now = [this] { return now; };
        v.slots.demo_now_us = [this] { return demo_us; };
        v.slots.show_feedback = [this](const Feedback& f) { shown.push_back(f); };
        v.slots.hold_time = [this](bool on) { held += on ? 1 : -1; };
        v.slots.next_paused_command = [this] {
            shown_paused.push_back(v.shown);
            if (paused_keys.empty()) return ViewerCommand::pause;
            const ViewerCommand next = paused_keys.front();
            paused_keys.pop_front();
            // Each look while paused comes a second after the one before.
            now += 1s;
            return next;
        };
        v.timeline = DemoTimeline{{{"intro_credits", 0}, {"space_poem", 33'800'000}, {"vector_balls", 87'000'000}},
                                  190'300'000, {}};
        // Six seconds into the space poem.
        demo_us = 123'456'789;
        viewer_scene_started(v, 1, 2368);
        demo_us += 6'200'000;
    }
    const Feedback& last() const { return v.shown; }
};

TEST(ViewerFeedback, APausedShowStaysSaidWhileAVolumeIsFlashed) {
    TestViewer t;
    t.paused_keys = {ViewerCommand::quieter, ViewerCommand::quieter, ViewerCommand::none,
                     ViewerCommand::none, ViewerCommand::none, ViewerCommand::none};
    viewer_act(t.v, ViewerCommand::pause, 2400);
    // At every look while paused, "paused" stands; the volume is said beside it, then goes.
    ASSERT_EQ(t.shown_paused.size(), 7u);
    for (const Feedback& f : t.shown_paused) EXPECT_EQ(f.state, "paused");
    EXPECT_EQ(t.shown_paused[1].message, "volume 90");
    EXPECT_EQ(t.shown_paused[2].message, "volume 80");
    EXPECT_EQ(feedback_line(t.shown_paused[2]), "paused, volume 80");
    EXPECT_EQ(t.shown_paused[6].message, "");
    // Where we are stands while paused, and stays a while after.
    for (const Feedback& f : t.shown_paused) ASSERT_TRUE(f.where);
    EXPECT_EQ(t.shown_paused[0].where->scene, "space_poem");
    EXPECT_EQ(t.shown_paused[0].where->time, "0:40 / 3:10");
    EXPECT_EQ(t.held, 0);
    EXPECT_EQ(t.last().state, "");
    EXPECT_TRUE(t.last().where);
    t.now += 5s;
    viewer_refresh(t.v);
    EXPECT_FALSE(t.last().where);
}

TEST(ViewerFeedback, MutedStandsAndVolumesAndFitsAreFlashed) {
    TestViewer t;
    viewer_act(t.v, ViewerCommand::mute, 2400);
    EXPECT_EQ(t.last().state, "muted");
    viewer_act(t.v, ViewerCommand::louder, 2400);
    EXPECT_EQ(t.last().state, "");       // a volume unmutes
    EXPECT_EQ(t.last().message, "volume 100");
    say_scaling(t.v, true);
    EXPECT_EQ(t.last().message, "fit");
    say_scaling(t.v, false);
    EXPECT_EQ(t.last().message, "whole steps");
    flash_status(t.v, screenshot_words("hollomer-0003.png"));
    EXPECT_EQ(t.last().message, "screenshot hollomer-0003.png");
    flash_status(t.v, recording_started_words("hollomer-0001.mp4"));
    EXPECT_EQ(t.last().message, "recording hollomer-0001.mp4");
    set_recording(t.v, 72.4);
    EXPECT_EQ(t.last().recording, "rec 1:12");
    t.now += 4s;
    viewer_refresh(t.v);
    EXPECT_EQ(t.last().message, "");
    EXPECT_EQ(t.last().recording, "rec 1:12");
    set_recording(t.v, std::nullopt);
    EXPECT_EQ(t.last().recording, "");
}

TEST(ViewerFeedback, TheKeysPauseTheShowAndGoAgainOnTheirKeyOrEsc) {
    for (ViewerCommand closing : {ViewerCommand::keys_help, ViewerCommand::end_show, ViewerCommand::pause}) {
        TestViewer t;
        t.paused_keys = {ViewerCommand::louder, closing};
        // Esc closes the keys; it does not end the show.
        EXPECT_NO_THROW(viewer_act(t.v, ViewerCommand::keys_help, 2400));
        ASSERT_EQ(t.shown_paused.size(), 2u);
        for (const Feedback& f : t.shown_paused) {
            EXPECT_TRUE(f.keys_help);
            EXPECT_EQ(f.state, "paused");
        }
        EXPECT_FALSE(t.last().keys_help);
        EXPECT_EQ(t.v.volume, 100);
        EXPECT_FALSE(t.v.paused);
        EXPECT_EQ(t.held, 0);
    }
    // Shown while paused, they go and the show stays paused until the pause key.
    TestViewer t;
    t.paused_keys = {ViewerCommand::keys_help, ViewerCommand::keys_help, ViewerCommand::none};
    viewer_act(t.v, ViewerCommand::pause, 2400);
    ASSERT_EQ(t.shown_paused.size(), 4u);
    EXPECT_FALSE(t.shown_paused[0].keys_help);
    EXPECT_TRUE(t.shown_paused[1].keys_help);
    EXPECT_FALSE(t.shown_paused[2].keys_help);
    EXPECT_EQ(t.shown_paused[3].state, "paused");
}

TEST(ViewerFeedback, TShowsWhereWeAreForAWhileAndASeekSaysItsScene) {
    TestViewer t;
    EXPECT_FALSE(t.last().where);
    viewer_act(t.v, ViewerCommand::where, 2400);
    ASSERT_TRUE(t.last().where);
    const WhereWeAre& where = *t.last().where;
    EXPECT_NEAR(where.played, 40.0 / 190.3, 1e-9);
    ASSERT_EQ(where.marks.size(), 3u);
    EXPECT_NEAR(where.marks[1], 33.8 / 190.3, 1e-9);
    // Again: it goes; after a while it goes by itself.
    viewer_act(t.v, ViewerCommand::where, 2400);
    EXPECT_FALSE(t.last().where);
    viewer_act(t.v, ViewerCommand::where, 2400);
    t.now += 5s;
    viewer_refresh(t.v);
    EXPECT_FALSE(t.last().where);

    // The time runs with the demo's clock, from the scene's place on the time line.
    t.demo_us += 7'500'000;
    viewer_arrived(t.v);
    EXPECT_EQ(t.last().message, "space_poem");
    ASSERT_TRUE(t.last().where);
    EXPECT_EQ(t.last().where->time, "0:47 / 3:10");
    // Without a time line: the scene alone.
    t.v.timeline.reset();
    viewer_refresh(t.v);
    EXPECT_EQ(t.last().where->time, "");
    EXPECT_TRUE(t.last().where->marks.empty());
}

TEST(ViewerFeedback, TheKeysAreNamedOnceWhenTheShowBegins) {
    Viewer v;
    std::vector<std::string> messages;
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    v.slots.wall_now = [&] { return now; };
    v.slots.show_feedback = [&](const Feedback& f) { messages.push_back(f.message); };
    viewer_refresh(v);                       // the configuration screen: nothing
    EXPECT_TRUE(messages.empty());
    viewer_scene_started(v, 0, 0);
    viewer_refresh(v);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "H for keys");
    now += 4s;
    viewer_refresh(v);
    viewer_scene_started(v, 1, 2368);
    now += 4s;
    viewer_refresh(v);
    EXPECT_EQ(messages, (std::vector<std::string>{"H for keys", ""}));
}

TEST(ViewerFeedback, TimesAreSaidAsViewersReadThem) {
    EXPECT_EQ(minutes_seconds(0), "0:00");
    EXPECT_EQ(minutes_seconds(59'999'999), "0:59");
    EXPECT_EQ(minutes_seconds(190'297'000), "3:10");
    EXPECT_EQ(minutes_seconds(3'600'000'000), "60:00");
    EXPECT_EQ(tenths_of_seconds(190'297'000), "190.3");
    EXPECT_EQ(tenths_of_seconds(6'563'000), "6.6");
    EXPECT_EQ(tenths_of_seconds(250'000), "0.2");   // halves to even
    EXPECT_EQ(tenths_of_seconds(350'000), "0.4");
}

}  // namespace
}  // namespace hollomer
