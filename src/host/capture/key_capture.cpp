// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/key_capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/capture/display_snapshot.h"
#include "host/capture/png_file.h"
#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"
#include "host/capture/video_writer.h"
#include "host/sound/audio_session.h"

namespace hollomer {
namespace {

struct Recording {
    VideoWriterPtr writer;
    std::string path;
    // The soundtrack, on the tap's thread: the tap's frames are counted from where it started
    // (when the key came); the recording's begin with its first picture and end with its last.
    std::mutex sound_mutex;
    int64_t tap_frames = 0;
    int64_t first_sample = -1;           // -1 until the first picture is placed
    int64_t last_sample = INT64_MAX;
    SoundTapPtr tap;                     // goes first: it feeds the writer
};

void hear(Recording& r, const float* frames, size_t count) {
    std::lock_guard lock(r.sound_mutex);
    const int64_t from = r.tap_frames;
    r.tap_frames += static_cast<int64_t>(count);
    // Before the first picture is placed the tap can only have reached its time.
    if (r.first_sample < 0) return;
    const int64_t begin = std::max(from, r.first_sample);
    const int64_t end = std::min(r.tap_frames, r.last_sample);
    if (end > begin) video_writer_sound(*r.writer, frames + 2 * (begin - from), static_cast<size_t>(end - begin));
}

// Completes a recording (its sound heard to where it stopped); the line that says how it went.
// One stopped before its first picture (the key pressed twice quickly, or while a seek was
// still playing the run again) would be a file no player opens: it is removed instead.
std::string complete(Recording& r) {
    if (r.tap) finish_sound_tap(*r.tap);
    r.tap.reset();
    if (video_writer_frames(*r.writer) == 0) {
        r.writer.reset();
        return r.path + " not kept: it was stopped before its first picture";
    }
    const double seconds = video_frame_seconds(video_writer_frames(*r.writer), VideoFrameRate{});
    std::string error;
    if (!finish_video_writer(*r.writer, error)) return error;
    char line[64];
    std::snprintf(line, sizeof line, " (%.1f s)", seconds);
    return "recorded " + r.path + line;
}

}  // namespace

struct KeyCapture {
    std::string dir;
    std::function<AudioSession*()> audio;
    std::function<void(const std::string& line)> say;
    // The demo thread starts and stops recordings and gives the frames.
    std::mutex mutex;
    std::unique_ptr<Recording> recording;
    std::string last_path;                 // of the recording running, or the last one
    std::vector<std::thread> completing;   // recordings stopped, being completed
    std::vector<std::string> completed;    // their lines, to be said on the demo's thread

    ~KeyCapture() {
        for (auto& t : completing) t.join();
    }
};

namespace {

void say(const KeyCapture& c, const std::string& line) {
    if (c.say) c.say(line);
    else std::cerr << "hollomer: " << line << "\n";
}

// With the mutex held, on the demo's thread: the lines of the recordings completed.
void say_completed(KeyCapture& c) {
    for (const std::string& line : std::exchange(c.completed, {})) say(c, line);
}

// lstat does not follow links, so a dangling symbolic link counts as a taken name.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first hollomer-NNNN.EXT that is not there yet (nor its .part file).
std::string numbered_name(const std::string& dir, const char* extension) {
    // Counts from 1 on each call, so a gap left by a deleted file is filled first; past 9999 the
    // number just grows wider.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "hollomer-%04d.%s", n, extension);
        const std::string path = dir == "." ? name : dir + "/" + name;
        if (!exists(path) && !exists(path + ".part")) return path;
    }
}

// With the mutex held: the recording hears and shows nothing more, and is completed beside the
// show.
void stop_recording(KeyCapture& c) {
    std::unique_ptr<Recording> r = std::move(c.recording);
    if (r->tap) {
        if (AudioSession* audio = c.audio ? c.audio() : nullptr) detach_sound_tap(*audio, *r->tap);
        std::lock_guard lock(r->sound_mutex);
        const double seconds = video_frame_seconds(video_writer_frames(*r->writer), VideoFrameRate{});
        r->last_sample = std::max<int64_t>(0, r->first_sample) + std::llrint(seconds * video_sample_rate);
    }
    c.completing.emplace_back([&c, r = std::move(r)] {
        const std::string line = complete(*r);
        std::lock_guard lock(c.mutex);
        c.completed.push_back(line);
    });
}

void show(KeyCapture& c, const Machine& m, int64_t retrace, int64_t heard_us) {
    Recording& r = *c.recording;
    const bool first = !video_writer_began(*r.writer);
    if (!video_writer_display(*r.writer, m, retrace, heard_us)) {
        stop_recording(c);
        return;
    }
    if (first && r.tap) {
        std::lock_guard lock(r.sound_mutex);
        const int64_t after_tap = std::max<int64_t>(0, heard_us - sound_tap_start_us(*r.tap));
        r.first_sample = std::llrint(static_cast<double>(after_tap) * video_sample_rate / 1e6);
    }
}

}  // namespace

KeyCaptureOutput key_capture_output(const std::string& dir, std::function<AudioSession*()> audio,
                                    std::function<void(const std::string& line)> say) {
    auto capture = std::make_shared<KeyCapture>();
    capture->dir = dir;
    capture->audio = std::move(audio);
    capture->say = std::move(say);
    RunOutput out;
    out.on_display_time = [c = capture](const Machine& m, int64_t retrace, int64_t heard_us) {
        std::lock_guard lock(c->mutex);
        if (c->recording) show(*c, m, retrace, heard_us);
        say_completed(*c);
    };
    out.finish = [c = capture](std::vector<std::string>&) {
        std::vector<std::thread> completing;
        {
            std::lock_guard lock(c->mutex);
            if (c->recording) stop_recording(*c);
            completing = std::exchange(c->completing, {});
        }
        for (auto& t : completing) t.join();
        std::lock_guard lock(c->mutex);
        say_completed(*c);
    };
    out.finished_when_run_fails = true;
    return {std::move(out), capture};
}

std::string capture_screenshot(KeyCapture& c, const Machine& m, int width, int height) {
    if (width <= 0 || height <= 0) return "";
    DisplaySnapshot snapshot;
    take_display_snapshot(m, m.clock.retrace_starts_passed, snapshot);
    VideoPainter painter = make_video_painter(VideoPixels::rgb24, width, height);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    VideoPlanes planes;
    planes.data[0] = rgb.data();
    planes.linesize[0] = width * 3;
    paint_video_frame(painter, snapshot, planes);
    const std::string path = numbered_name(c.dir, "png");
    std::string error;
    if (!write_png_rgb24(path, width, height, rgb, error)) {
        say(c, error);
        return "";
    }
    say(c, "screenshot " + path + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return path;
}

void toggle_recording(KeyCapture& c, const Machine&) {
    std::lock_guard lock(c.mutex);
    if (c.recording) {
        stop_recording(c);
        return;
    }
    auto r = std::make_unique<Recording>();
    VideoSettings settings;
    settings.path = numbered_name(c.dir, "mp4");
    std::string error;
    r->writer = start_video_writer(settings, error);
    if (!r->writer) {
        say(c, error);
        return;
    }
    r->path = settings.path;
    c.last_path = settings.path;
    if (AudioSession* audio = c.audio ? c.audio() : nullptr)
        r->tap = start_sound_tap(*audio, [raw = r.get()](const float* frames, size_t count) { hear(*raw, frames, count); });
    c.recording = std::move(r);
    say(c, "recording " + settings.path + " (the same key stops)");
}

bool recording(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    return c.recording != nullptr;
}

std::string recording_file(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    return c.last_path;
}

std::optional<double> recording_seconds(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    if (!c.recording) return std::nullopt;
    return video_frame_seconds(video_writer_frames(*c.recording->writer), VideoFrameRate{});
}

}  // namespace hollomer
