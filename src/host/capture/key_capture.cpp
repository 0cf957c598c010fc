// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/key_capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <iostream>
#include <vector>

#include "host/capture/display_snapshot.h"
#include "host/capture/png_file.h"
#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"
#include "host/capture/video_writer.h"

namespace hollomer {

struct KeyCapture {
    std::string dir;
    std::function<void(const std::string& line)> say;
    // The demo thread starts and stops recordings and gives the frames; the sound comes on its
    // own thread. Both go through the mutex.
    std::mutex mutex;
    VideoWriterPtr writer;             // while recording
    std::string recording_path;
    bool began = false;                // frame 0 is placed (at the first retrace start)
    int64_t start_us = 0;              // its heard time
    int64_t first_sample = -1;         // the soundtrack sample there; -1 until known
    int64_t samples_heard = 0;         // soundtrack samples (per channel) since heard time 0
};

namespace {

void say(const KeyCapture& c, const std::string& line) {
    if (c.say) c.say(line);
    else std::cerr << "hollomer: " << line << "\n";
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first hollomer-NNNN.EXT that is not there yet (nor its .part file).
std::string numbered_name(const std::string& dir, const char* extension) {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "hollomer-%04d.%s", n, extension);
        const std::string path = dir == "." ? name : dir + "/" + name;
        if (!exists(path) && !exists(path + ".part")) return path;
    }
}

// With the mutex held.
void stop_recording(KeyCapture& c) {
    std::string error;
    const double seconds = static_cast<double>(video_writer_frames(*c.writer)) * video_frame_rate_den /
                           video_frame_rate_num;
    if (finish_video_writer(*c.writer, error)) {
        char line[64];
        std::snprintf(line, sizeof line, " (%.1f s)", seconds);
        say(c, "recorded " + c.recording_path + line);
    } else {
        say(c, error);
    }
    c.writer.reset();
}

}  // namespace

KeyCaptureOutput key_capture_output(const std::string& dir, std::function<void(const std::string& line)> say,
                                    bool recordings) {
    auto capture = std::make_shared<KeyCapture>();
    capture->dir = dir;
    capture->say = std::move(say);
    RunOutput out;
    out.on_display_time = [c = capture](const Machine& m, int64_t retrace, int64_t heard_us) {
        std::lock_guard lock(c->mutex);
        if (!c->writer) return;
        if (!c->began) {
            c->began = true;
            c->start_us = heard_us;
            // The sample at or just after that moment: sample k sounds at k / 48,000 s.
            c->first_sample = (heard_us * video_sample_rate + 999999) / 1000000;
        }
        while (video_frame_due(video_writer_frames(*c->writer), heard_us - c->start_us))
            if (!video_writer_frame(*c->writer, m, retrace)) {
                stop_recording(*c);
                return;
            }
    };
    if (recordings) out.on_sound = [c = capture](const float* frames, size_t count) {
        std::lock_guard lock(c->mutex);
        const int64_t first = c->samples_heard;
        c->samples_heard += static_cast<int64_t>(count);
        if (!c->writer || c->first_sample < 0 || c->samples_heard <= c->first_sample) return;
        const int64_t skip = std::max<int64_t>(0, c->first_sample - first);
        video_writer_sound(*c->writer, frames + 2 * skip, count - static_cast<size_t>(skip));
    };
    out.finish = [c = capture](std::vector<std::string>&) {
        std::lock_guard lock(c->mutex);
        if (c->writer) stop_recording(*c);
    };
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
    if (c.writer) {
        stop_recording(c);
        return;
    }
    VideoSettings settings;
    settings.path = numbered_name(c.dir, "mp4");
    std::string error;
    c.writer = start_video_writer(settings, error);
    if (!c.writer) {
        say(c, error);
        return;
    }
    c.recording_path = settings.path;
    c.began = false;
    c.first_sample = -1;
    say(c, "recording " + settings.path + " (the same key stops)");
}

bool recording(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    return c.writer != nullptr;
}

std::string recording_file(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    return c.recording_path;
}

std::optional<double> recording_seconds(const KeyCapture& c) {
    std::lock_guard lock(const_cast<KeyCapture&>(c).mutex);
    if (!c.writer) return std::nullopt;
    return static_cast<double>(video_writer_frames(*c.writer)) * video_frame_rate_den / video_frame_rate_num;
}

}  // namespace hollomer
