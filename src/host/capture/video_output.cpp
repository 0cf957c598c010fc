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
    VideoFrameRate rate;
    bool show_progress = false;
    // The scene playing, as its chapter is called: before the first, the configuration screen.
    std::string scene = "configuration";
    bool scene_known = false;         // a scene has started, or a seek arrived in one
    bool chapters_begun = false;
    steady_clock::time_point started = steady_clock::now();
    steady_clock::time_point last_progress{};
    bool progress_shown = false;
};

void show_progress(VideoRun& run) {
    const auto now = steady_clock::now();
    if (now - run.last_progress < progress_interval) return;
    run.last_progress = now;
    const int64_t frames = video_writer_encoded(*run.writer);
    const double demo_seconds = video_frame_seconds(frames, run.rate);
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

// Each scene is a chapter, from the first frame that shows it. What comes before the first
// (the configuration screen) is one too, unless it is over within a second (-noconfig: the
// first scene's chapter starts the video).
void start_chapter(VideoRun& run, const char* scene) {
    run.scene = scene;
    run.scene_known = true;
    if (!video_writer_began(*run.writer)) return;
    const int64_t next = video_writer_frames(*run.writer);
    if (!run.chapters_begun) {
        run.chapters_begun = true;
        const bool leading_part = video_frame_seconds(next, run.rate) >= 1.0;
        if (leading_part) video_writer_chapter(*run.writer, 0, "configuration");
        video_writer_chapter(*run.writer, leading_part ? next : 0, scene);
        return;
    }
    video_writer_chapter(*run.writer, next, scene);
}

void add_frames(VideoRun& run, const Machine& m, int64_t retrace, int64_t heard_us) {
    if (!video_writer_began(*run.writer)) {
        run.started = steady_clock::now();
        video_writer_display(*run.writer, m, retrace, heard_us);
        // A seek arrived within a scene: the video starts in its chapter.
        if (run.scene_known) start_chapter(run, run.scene.c_str());
        return;
    }
    // A failed encoder ends the run; finish says why.
    if (!video_writer_display(*run.writer, m, retrace, heard_us)) end_program(1);
    if (run.show_progress) show_progress(run);
}

}  // namespace

std::optional<RunOutput> open_video_output(const VideoSettings& settings, std::string& error) {
    auto run = std::make_shared<VideoRun>();
    run->writer = start_video_writer(settings, error);
    if (!run->writer) return std::nullopt;
    run->path = settings.path;
    run->rate = settings.rate;
    run->show_progress = ::isatty(2);

    RunOutput out;
    out.on_display_time = [run](const Machine& m, int64_t retrace, int64_t heard_us) {
        add_frames(*run, m, retrace, heard_us);
    };
    out.on_scene_start = [run](const Machine&, const char* scene) { start_chapter(*run, scene); };
    out.on_scene_playing = [run](const char* scene) { start_chapter(*run, scene); };
    // A run that never reached a scene (Esc on the configuration screen) is one chapter.
    // A failure here shows at the next frame (the sound also comes while the run is finishing,
    // where it cannot end the run).
    out.on_sound = [run](const float* frames, size_t count) { video_writer_sound(*run->writer, frames, count); };
    out.finish = [run](std::vector<std::string>& problems) {
        clear_progress(*run);
        if (!run->chapters_begun) video_writer_chapter(*run->writer, 0, run->scene);
        std::string error;
        if (!finish_video_writer(*run->writer, error)) problems.push_back(error);
    };
    return out;
}

}  // namespace hollomer
