// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/viewer.h"

#include <algorithm>
#include <cmath>

#include "driver/demo.h"

namespace hollomer {
namespace {

constexpr auto flashed_status_time = std::chrono::seconds(2);

int last_scene_index() { return static_cast<int>(demo_scene_names().size()) - 1; }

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
    set_status(v, standing_status(v));
    ViewerCommand next = ViewerCommand::none;
    for (;;) {
        expire_status(v);
        next = v.slots.next_paused_command ? v.slots.next_paused_command() : ViewerCommand::pause;
        if (next == ViewerCommand::pause || next == ViewerCommand::end_show) break;
        // A seek leaves from here with the show still paused.
        viewer_act(v, next, retrace);
        if (next != ViewerCommand::none && v.slots.refresh) v.slots.refresh();
    }
    v.paused = false;
    hold_time(v, false);
    set_status(v, standing_status(v));
    if (next == ViewerCommand::end_show) viewer_act(v, next, retrace);
}

std::string standing_status(const Viewer& v) {
    if (v.paused && v.muted) return "paused, muted";
    if (v.paused) return "paused";
    return v.muted ? "muted" : "";
}

void set_status(Viewer& v, const std::string& status) {
    v.status_until = {};
    if (v.slots.show_status) v.slots.show_status(status);
}

void flash_status(Viewer& v, const std::string& status) {
    set_status(v, status);
    v.status_until = std::chrono::steady_clock::now() + flashed_status_time;
}

void expire_status(Viewer& v) {
    if (v.status_until != std::chrono::steady_clock::time_point{} &&
        std::chrono::steady_clock::now() >= v.status_until)
        set_status(v, standing_status(v));
}

void say_seeking(Viewer& v, bool seeking) {
    if (v.seeking_said == seeking) return;
    v.seeking_said = seeking;
    set_status(v, seeking ? "seeking" : standing_status(v));
}

}  // namespace hollomer
