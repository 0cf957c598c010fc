// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/video_output.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "host/capture/video_writer.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

using std::chrono::steady_clock;

constexpr auto progress_interval = std::chrono::milliseconds(250);

struct VideoRun {
    VideoWriterPtr writer;
    std::string path;
    bool show_progress = false;
    std::string scene = "start";
    steady_clock::time_point started = steady_clock::now();
    steady_clock::time_point last_progress{};
    bool progress_shown = false;
    bool began = false;
    int64_t start_us = 0;        // the heard time of frame 0
};

void show_progress(VideoRun& run) {
    const auto now = steady_clock::now();
    if (now - run.last_progress < progress_interval) return;
    run.last_progress = now;
    const int64_t frames = video_writer_encoded(*run.writer);
    const double demo_seconds = static_cast<double>(frames) * video_frame_rate_den / video_frame_rate_num;
    const double wall_seconds = std::chrono::duration<double>(now - run.started).count();
    const int minutes = static_cast<int>(demo_seconds / 60);
    std::fprintf(stderr, "\r\033[K%s: %s  %d:%04.1f  %.1fx real time  %lld frames", run.path.c_str(),
                 run.scene.c_str(), minutes, demo_seconds - 60.0 * minutes,
                 wall_seconds > 0 ? demo_seconds / wall_seconds : 0.0, static_cast<long long>(frames));
    std::fflush(stderr);
    run.progress_shown = true;
}

void clear_progress(VideoRun& run) {
    if (!run.progress_shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    run.progress_shown = false;
}

// Every frame due by heard time heard_us shows the display as it stands: one at each retrace
// start, and where a seek arrives between two the one before carries on.
void add_frames(VideoRun& run, const Machine& m, int64_t retrace, int64_t heard_us) {
    if (!run.began) {
        run.began = true;
        run.start_us = heard_us;
        run.started = steady_clock::now();
    }
    while (video_frame_due(video_writer_frames(*run.writer), heard_us - run.start_us))
        // A failed encoder ends the run; finish says why.
        if (!video_writer_frame(*run.writer, m, retrace)) end_program(1);
    if (run.show_progress) show_progress(run);
}

}  // namespace

std::optional<RunOutput> open_video_output(const VideoSettings& settings, std::string& error) {
    auto run = std::make_shared<VideoRun>();
    run->writer = start_video_writer(settings, error);
    if (!run->writer) return std::nullopt;
    run->path = settings.path;
    run->show_progress = ::isatty(2);

    RunOutput out;
    out.on_display_time = [run](const Machine& m, int64_t retrace, int64_t heard_us) {
        add_frames(*run, m, retrace, heard_us);
    };
    out.on_scene_start = [run](const Machine&, const char* scene) { run->scene = scene; };
    // A failure here shows at the next frame (the sound also comes while the run is finishing,
    // where it cannot end the run).
    out.on_sound = [run](const float* frames, size_t count) { video_writer_sound(*run->writer, frames, count); };
    out.finish = [run](std::vector<std::string>& problems) {
        clear_progress(*run);
        std::string error;
        if (!finish_video_writer(*run->writer, error)) problems.push_back(error);
    };
    return out;
}

}  // namespace hollomer
