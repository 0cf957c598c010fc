// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run_outputs.h"

#include <iostream>
#include <memory>
#include <utility>

#include "host/capture/frame_log.h"
#include "host/capture/key_capture.h"
#include "host/capture/screenshots.h"
#include "host/capture/video_output.h"

namespace hollomer {

// Turns the options into open outputs in the caller's vector (frame log, screenshots, then video),
// adds the one behind the capture keys, and hands the soundtrack to those that take it. The key
// handlers and the caller share one capture object. sound_for_outputs looks for takers once, when
// called, so it has to come after the outputs are added.
VideoSettings video_settings(const HostOptions& options) {
    VideoSettings settings;
    settings.path = options.video.value_or("");
    settings.container = video_container_for(settings.path).value_or(VideoContainer::mp4);
    settings.width = options.video_width;
    settings.height = options.video_height;
    settings.quality = options.video_quality;
    settings.lossless = options.video_lossless;
    settings.rate = options.video_rate;
    return settings;
}

// Stops at the first output that cannot be opened; those opened before it stay in the vector, for
// the caller to drop.
bool open_display_outputs(const HostOptions& options, std::vector<RunOutput>& outputs) {
    if (options.frame_log) {
        std::string error;
        auto log = open_frame_log(*options.frame_log, error);
        if (!log) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*log));
    }
    if (!options.screenshots.empty()) {
        std::string error;
        auto shots = screenshot_output(options.screenshots, error);
        if (!shots) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*shots));
    }
    if (options.video) {
        std::string error;
        auto video = open_video_output(video_settings(options), error);
        if (!video) {
            std::cerr << "hollomer: " << error << "\n";
            return false;
        }
        outputs.push_back(std::move(*video));
    }
    return true;
}

std::shared_ptr<KeyCapture> attach_key_capture(FrontEnd& front_end, std::vector<RunOutput>& outputs,
                                               std::function<AudioSession*()> audio,
                                               std::function<void(const std::string& line)> say,
                                               std::function<void(const std::string& words)> tell) {
    if (!front_end.capture_keys) return nullptr;
    KeyCaptureOutput keys = key_capture_output(".", std::move(audio), std::move(say));
    std::shared_ptr<KeyCapture> capture = keys.capture;
    outputs.push_back(std::move(keys.output));
    // The handlers hold their own share of the capture, so it lives as long as they do, whatever
    // the caller does with the returned pointer.
    front_end.on_screenshot_key = [capture, tell](const Machine& m, int width, int height) {
        const std::string file = capture_screenshot(*capture, m, width, height);
        // An empty name means there is no screenshot to tell the viewer about.
        if (!file.empty() && tell) tell(screenshot_words(file));
    };
    if (front_end.record_keys)
        front_end.on_record_key = [capture, tell](const Machine& m) {
            // Read before the toggle: a value here means a recording was running and this key
            // press stops it.
            const std::optional<double> seconds = recording_seconds(*capture);
            toggle_recording(*capture, m);
            // Not recording before or after the toggle means that none started, so there is
            // nothing to announce.
            if (!tell || (!seconds && !recording(*capture))) return;
            const std::string file = recording_file(*capture);
            // No earlier time means a start. Otherwise 2.5 seconds is told as stopped, and 0 as
            // dropped.
            if (!seconds) tell(recording_started_words(file));
            else tell(*seconds > 0 ? recording_stopped_words(file) : recording_dropped_words(file));
        };
    return capture;
}

// A run ended by a signal has status 128 plus its number: SIGINT, 2, gives 130 and keeps the
// files, while 1 and 2 do not.
bool outputs_kept(int status) { return status == 0 || status > 128; }

SoundListener sound_for_outputs(std::vector<RunOutput>& outputs) {
    bool wanted = false;
    for (auto& output : outputs) wanted = wanted || output.on_sound;
    if (!wanted) return nullptr;
    // The listener refers to the vector itself, not a copy, and tests each output again because
    // only some may take sound.
    return [&outputs](const float* frames, size_t count) {
        for (auto& output : outputs)
            if (output.on_sound) output.on_sound(frames, count);
    };
}

}  // namespace hollomer
