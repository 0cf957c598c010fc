// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The order of what every frame of every scene does, in each VsyncMode: music polls (t), retrace
// waits (w), palette uploads to the DAC (d) and image puts to the display (p), recorded as one
// string per scene and compared with a script written out from the scene's frame recipe. A
// loop bound off by one, a wait under the wrong threshold or an upload moved before its wait
// shows as the first place where the two strings part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/machine.h"
#include "scenes/scenes.h"
#include "support/first_scenes_assets.h"
#include "support/scene_assets.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using namespace testing;

// Records the events as they happen; music polls between two events are written before the
// later one (music_tick has no hook, its count is read at every event).
struct EventRecorder {
    std::string events;
    uint64_t ticks_seen = 0;

    void flush_ticks() {
        const uint64_t now = music_tick_count();
        events.append(static_cast<size_t>(now - ticks_seen), 't');
        ticks_seen = now;
    }
    void add(char event) {
        flush_ticks();
        events += event;
    }
};

std::shared_ptr<EventRecorder> record_events() {
    auto recorder = std::make_shared<EventRecorder>();
    recorder->ticks_seen = music_tick_count();
    pc().hooks.on_retrace = [recorder] { recorder->add('w'); };
    pc().hooks.on_dac_index_write = [recorder] { recorder->add('d'); };
    pc().hooks.on_put_image = [recorder] { recorder->add('p'); };
    return recorder;
}

std::string finish(EventRecorder& recorder) {
    recorder.flush_ticks();
    pc().hooks.on_retrace = nullptr;
    pc().hooks.on_dac_index_write = nullptr;
    pc().hooks.on_put_image = nullptr;
    return recorder.events;
}

// The expected string, built step by step.
struct Script {
    int mode = 0;
    std::string s;

    Script& tick(int n = 1) {
        s.append(static_cast<size_t>(n), 't');
        return *this;
    }
    Script& wait_above(int threshold) {
        if (mode > threshold) s += 'w';
        return *this;
    }
    Script& dac() {
        s += 'd';
        return *this;
    }
    Script& put() {
        s += 'p';
        return *this;
    }
    // A streamed load with music during loading: two polls around each 8000-byte chunk.
    Script& stream(size_t payload) {
        return tick(2 * static_cast<int>((payload + 7999) / 8000));
    }
};

// Where the strings part, with the frame (retraces so far) and some context of both.
void expect_same_events(const std::string& actual, const std::string& expected, const char* scene, int mode) {
    if (actual == expected) return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t from = at < 40 ? 0 : at - 40;
    size_t waits = 0, dacs = 0;
    for (size_t i = 0; i < at; ++i) {
        waits += expected[i] == 'w';
        dacs += expected[i] == 'd';
    }
    ADD_FAILURE() << scene << ", VsyncMode " << mode << ": events part at " << at << " of " << expected.size()
                  << " expected (" << actual.size() << " recorded), after " << waits << " waits and " << dacs
                  << " uploads\n  expected ..." << expected.substr(from, 80) << "\n  recorded ..."
                  << actual.substr(from, 80);
}

template <typename Run>
std::string events_of(Run run) {
    auto recorder = record_events();
    run();
    return finish(*recorder);
}

TEST(SceneFrameOrder, IntroCredits) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        prepare_first_scenes_run(dir, first_scenes_entries(), mode);
        const std::string actual = events_of(intro_credits);

        Script e{mode, {}};
        e.dac().put();                                               // black DAC, merged lines
        auto fade = [&] {
            for (int k = 0; k <= 255; ++k) e.tick().wait_above(0).dac();
        };
        auto hold = [&] {
            for (int k = 0; k < 256; ++k) e.tick().wait_above(1);
        };
        for (int pass = 0; pass < 2; ++pass) {
            fade();
            hold();
        }
        fade();
        e.stream(digit_glyphs().size()).stream(title_image().size());
        for (int t = 0; t <= 319; ++t) {
            e.tick(20).wait_above(1);
            if (t <= 126 || (t >= 192 && t <= 318)) e.dac();
            e.put();
        }
        e.stream(title_image().size()).put();
        fade();
        hold();
        fade();
        expect_same_events(actual, e.s, "intro_credits", mode);
    }
}

TEST(SceneFrameOrder, SpacePoem) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        prepare_first_scenes_run(dir, first_scenes_entries(), mode);
        run_state().music_during_loading = true;                     // as the intro leaves it
        const std::string actual = events_of(space_poem);

        Script e{mode, {}};
        e.tick().tick().tick().stream(ball_image().size()).dac().put().tick(300).put();
        for (int t = 0;; ++t) {
            if (t <= 510 || (t >= 576 && t <= 830) || (t >= 896 && t <= 1150) || t >= 1216) e.dac();
            if (t == 831) e.dac().put();                             // B2 and strip B
            e.tick().wait_above(1);
            if (t + 1 == 1800) break;
            e.tick().wait_above(1).put();
        }
        e.dac();
        for (int step = 0; step <= 128; ++step) e.tick().wait_above(1).put();
        expect_same_events(actual, e.s, "space_poem", mode);
    }
}

TEST(SceneFrameOrder, VectorBalls) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        prepare_first_scenes_run(dir, first_scenes_entries(), mode);   // two keyframes
        run_state().music_during_loading = true;
        const std::string actual = events_of(vector_balls);

        Script e{mode, {}};
        e.tick();
        for (int k = 0; k <= 255; ++k) e.tick().wait_above(0).dac();
        e.stream(ball_image().size());
        // Two keyframes: 360 frames to come round, then the distance 255 down to 1.
        for (int frame = 1; frame <= 615; ++frame) e.tick().tick().wait_above(1).put();
        expect_same_events(actual, e.s, "vector_balls", mode);
    }
}

TEST(SceneFrameOrder, FireBands) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_test_archive(dir, {{"TITLE.PAL", test_palette_bytes(1)}});
        prepare_scene_run(static_cast<VsyncMode>(mode));
        const std::string actual = events_of(fire_bands);

        Script e{mode, {}};
        e.dac().tick();
        for (int k = 0; k <= 768; ++k) {
            e.tick();
            if (k >= 513) e.dac();
            e.tick().wait_above(2).put().put();
        }
        expect_same_events(actual, e.s, "fire_bands", mode);
    }
}

TEST(SceneFrameOrder, RotatingFloor) {
    const std::vector<uint8_t> texture(8192, 3);
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_test_archive(dir, {{"FLOOR.PAL", test_palette_bytes(2)}, {"FLOOR.GFX", streamed(texture)}});
        prepare_scene_run(static_cast<VsyncMode>(mode));
        run_state().music_during_loading = true;
        const std::string actual = events_of(rotating_floor);

        Script e{mode, {}};
        e.tick().stream(texture.size()).tick();
        for (int j = 0; j <= 400; ++j) {
            if (j <= 127 || j >= 272) e.dac();
            e.tick().tick(160).tick().wait_above(2).put();
        }
        expect_same_events(actual, e.s, "rotating_floor", mode);
    }
}

TEST(SceneFrameOrder, PlasmaGreetings) {
    std::vector<uint8_t> greetz = {2, 0};
    greetz.resize(2 + 2 * 28, 'a');
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_test_archive(dir, {{"DEMOFONT.BMF", rom_bmf_font()},
                                {"PLASMA.PAL", test_palette_bytes(3)},
                                {"GREETZ.DAT", greetz}});
        prepare_scene_run(static_cast<VsyncMode>(mode));
        const std::string actual = events_of(plasma_greetings);

        Script e{mode, {}};
        e.tick(151893).dac().put();                                  // the cloud, black, shown
        for (int k = 0; k <= 255; ++k) e.tick().wait_above(0).dac();
        e.dac();
        for (int m = 199; m >= 110 - 10 * 2; --m)
            e.tick().tick().wait_above(0).dac().put().tick().wait_above(0).dac();
        for (int k = 0; k < 256; ++k) e.tick().wait_above(0).dac();
        for (int step = 0; step < 64; ++step) e.tick().tick().wait_above(0).dac().tick().wait_above(0).dac();
        expect_same_events(actual, e.s, "plasma_greetings", mode);
    }
}

TEST(SceneFrameOrder, FlagMemorial) {
    for (int mode = 0; mode <= 3; ++mode) {
        TempDir dir;
        open_test_archive(dir, {{"DEMOFONT.BMF", rom_bmf_font()},
                                {"FLAG.PAL", test_palette_bytes(4)},
                                {"FLAG.GFX", std::vector<uint8_t>(41600, 9)}});
        prepare_scene_run(static_cast<VsyncMode>(mode));
        const std::string actual = events_of(flag_memorial);

        Script e{mode, {}};
        e.tick(64).tick(104).tick().tick().tick().tick().tick().dac().put().put();
        auto fade = [&] {
            for (int k = 0; k <= 255; ++k) e.tick().wait_above(2).dac().put();
        };
        for (int pass = 0; pass < 2; ++pass) {
            fade();
            for (int k = 0; k <= 255; ++k) e.tick().wait_above(2).put();
        }
        fade();
        expect_same_events(actual, e.s, "flag_memorial", mode);
    }
}

}  // namespace
}  // namespace hollomer
