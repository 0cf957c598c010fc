// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/viewer.h"

#include <algorithm>
#include <cmath>

#include "driver/demo.h"

namespace hollomer {
namespace {

using WallClock = std::chrono::steady_clock;

// How long a message is said, and how long where we are stays after a seek, a pause or T.
constexpr auto flashed_status_time = std::chrono::seconds(3);
constexpr auto where_time = std::chrono::seconds(4);

int last_scene_index() { return static_cast<int>(demo_scene_names().size()) - 1; }

WallClock::time_point wall_now(const Viewer& v) { return v.slots.wall_now ? v.slots.wall_now() : WallClock::now(); }
int64_t demo_now_us(const Viewer& v) { return v.slots.demo_now_us ? v.slots.demo_now_us() : 0; }

bool where_shown(const Viewer& v) {
    return show_started(v) && (v.paused || v.keys_help || wall_now(v) < v.where_until);
}

void show_where_for_a_while(Viewer& v) { v.where_until = wall_now(v) + where_time; }

void set_volume(Viewer& v, int volume, bool muted) {
    v.volume = std::clamp(volume, 0, 100);
    v.muted = muted;
    if (v.slots.set_gain) v.slots.set_gain(muted ? 0.0f : volume_gain(v.volume));
    // Muted stays said; a volume is said for a moment.
    if (muted) set_status(v, standing_status(v));
    else flash_status(v, "volume " + std::to_string(v.volume));
}

void hold_time(Viewer& v, bool held) {
    if (v.slots.hold_time) v.slots.hold_time(held);
}

void refresh_picture(Viewer& v) {
    viewer_refresh(v);
    if (v.slots.refresh) v.slots.refresh();
}

// While paused (or the keys shown): the next command acts, and tells whether the pause goes on.
enum class PauseStep { stay, go_on, end_show };

PauseStep paused_step(Viewer& v, ViewerCommand next, int64_t retrace) {
    if (next == ViewerCommand::keys_help || (next == ViewerCommand::end_show && v.keys_help)) {
        // The keys come and go; shown by a playing show, their going lets it go on.
        const bool closing = v.keys_help;
        v.keys_help = !v.keys_help;
        refresh_picture(v);
        return closing && v.help_paused ? PauseStep::go_on : PauseStep::stay;
    }
    if (next == ViewerCommand::pause) return PauseStep::go_on;
    if (next == ViewerCommand::end_show) return PauseStep::end_show;
    // A seek leaves from here with the show still paused.
    viewer_act(v, next, retrace);
    if (next != ViewerCommand::none) refresh_picture(v);
    return PauseStep::stay;
}

}  // namespace

float volume_gain(int volume) {
    if (volume <= 0) return 0.0f;
    // Loudness doubles with every 10 dB: a level of L (0-1) is 10 log2(L) dB.
    return static_cast<float>(std::pow(std::min(volume, 100) / 100.0, std::log2(10.0) / 2.0));
}

bool show_started(const Viewer& v) { return v.scene >= 0; }

bool in_end_screen(const Viewer& v) { return v.scene == last_scene_index(); }

void viewer_scene_started(Viewer& v, int scene, int64_t retrace) {
    v.scene = scene;
    v.scene_start_retrace = retrace;
    v.scene_start_us = demo_now_us(v);
}

void viewer_act(Viewer& v, ViewerCommand command, int64_t retrace) {
    switch (command) {
        case ViewerCommand::none: return;
        case ViewerCommand::end_show:
            if (!in_end_screen(v)) throw EndShowRequest{};
            // Again during the end screen: it finishes unseen, at once, and the end text
            // stays on the terminal as it would have.
            v.hurrying = true;
            if (v.slots.hurry) v.slots.hurry();
            return;
        case ViewerCommand::pause: viewer_pause(v, retrace); return;
        case ViewerCommand::next_scene:
            if (v.scene < last_scene_index()) throw SeekRequest{{v.scene + 1, 0}};
            return;
        case ViewerCommand::scene_back: {
            const bool near_start = retrace - v.scene_start_retrace < scene_back_retraces;
            throw SeekRequest{{near_start && v.scene > 0 ? v.scene - 1 : v.scene, 0}};
        }
        case ViewerCommand::louder: set_volume(v, v.volume + volume_step, false); return;
        case ViewerCommand::quieter: set_volume(v, v.volume - volume_step, false); return;
        case ViewerCommand::mute: set_volume(v, v.volume, !v.muted); return;
        case ViewerCommand::scaling:
            if (v.slots.toggle_scaling) v.slots.toggle_scaling();
            return;
        case ViewerCommand::where:
            // While paused it stands anyway.
            if (!v.paused) v.where_until = wall_now(v) < v.where_until ? WallClock::time_point{} : wall_now(v) + where_time;
            viewer_refresh(v);
            return;
        case ViewerCommand::keys_help:
            if (v.paused) return;           // (the pause takes it itself)
            v.keys_help = true;
            v.help_paused = true;
            viewer_pause(v, retrace);
            return;
    }
}

void viewer_seek(Viewer& v, SeekTarget target) {
    // The show must have begun (the menus' keys are the demo's), and the end screen finishing
    // unseen takes no seek.
    if (show_started(v) && !v.hurrying) throw SeekRequest{target};
}

void viewer_set_volume(Viewer& v, int volume, bool muted) { set_volume(v, volume, muted); }

void viewer_pause(Viewer& v, int64_t retrace) {
    hold_time(v, true);
    v.paused = true;
    viewer_refresh(v);
    PauseStep step = PauseStep::stay;
    while (step == PauseStep::stay) {
        viewer_refresh(v);
        const ViewerCommand next =
            v.slots.next_paused_command ? v.slots.next_paused_command() : ViewerCommand::pause;
        step = paused_step(v, next, retrace);
    }
    v.paused = false;
    v.keys_help = false;
    v.help_paused = false;
    hold_time(v, false);
    show_where_for_a_while(v);
    viewer_refresh(v);
    if (step == PauseStep::end_show) viewer_act(v, ViewerCommand::end_show, retrace);
}

std::string standing_status(const Viewer& v) {
    if (v.paused && v.muted) return "paused, muted";
    if (v.paused) return "paused";
    return v.muted ? "muted" : "";
}

void set_status(Viewer& v, const std::string& status) {
    v.status_until = {};
    v.message = status == standing_status(v) ? "" : status;
    viewer_refresh(v);
}

void flash_status(Viewer& v, const std::string& status) {
    v.message = status;
    v.status_until = wall_now(v) + flashed_status_time;
    viewer_refresh(v);
}

void say_seeking(Viewer& v, bool seeking) {
    if (v.seeking_said == seeking) return;
    v.seeking_said = seeking;
    set_status(v, seeking ? seeking_words : standing_status(v));
}

void viewer_arrived(Viewer& v) {
    v.seeking_said = false;
    show_where_for_a_while(v);
    if (show_started(v)) flash_status(v, std::string(demo_scene_names()[static_cast<size_t>(v.scene)]));
    else set_status(v, standing_status(v));
}

void say_scaling(Viewer& v, bool fit) { flash_status(v, scaling_words(fit)); }

void set_recording(Viewer& v, std::optional<double> seconds) {
    v.recording_seconds = seconds;
    viewer_refresh(v);
}

Feedback viewer_feedback(const Viewer& v) {
    Feedback f;
    f.state = standing_status(v);
    f.message = v.message;
    if (v.recording_seconds) f.recording = recording_words(*v.recording_seconds);
    if (where_shown(v)) {
        const int64_t in_scene = demo_now_us(v) - v.scene_start_us;
        const int64_t scene_start =
            v.timeline && static_cast<size_t>(v.scene) < v.timeline->scenes.size()
                ? v.timeline->scenes[static_cast<size_t>(v.scene)].at_us
                : 0;
        f.where = where_we_are(v.scene, scene_start + in_scene, v.timeline);
    }
    f.keys_help = v.keys_help;
    return f;
}

void viewer_refresh(Viewer& v) {
    const WallClock::time_point now = wall_now(v);
    if (v.status_until != WallClock::time_point{} && now >= v.status_until) {
        v.status_until = {};
        v.message.clear();
    }
    // Once the show has begun, and nothing else is said, the keys are named once.
    if (!v.hinted && show_started(v) && v.message.empty() && !v.seeking_said) {
        v.hinted = true;
        v.message = keys_hint_words;
        v.status_until = now + flashed_status_time;
    }
    const Feedback feedback = viewer_feedback(v);
    if (feedback != v.shown) {
        v.shown = feedback;
        if (v.slots.show_feedback) v.slots.show_feedback(feedback);
    }
    const std::string status = feedback_line(feedback);
    if (status != v.shown_status) {
        v.shown_status = status;
        if (v.slots.show_status) v.slots.show_status(status);
    }
}

}  // namespace hollomer
