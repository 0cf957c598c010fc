// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/video_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/capture/display_snapshot.h"
#include "host/capture/video_encoder.h"
#include "host/capture/video_picture.h"
#include "host/sound/sound_renderer.h"

namespace hollomer {
namespace {

// Pictures in flight between the demo and the encoder: enough to keep the scalers busy, and
// at the largest sizes (a picture of tens of megabytes) no more than this budget allows.
constexpr size_t most_queue_jobs = 12;
// The floor wins over the byte budget, so very large pictures still get four places.
constexpr size_t fewest_queue_jobs = 4;
constexpr size_t queue_bytes = 12u << 20;
enum class JobKind { picture, repeat };

// One place in the ring, reused in turn. It belongs to the demo until submitted passes it, then to
// the scaler that claimed it until ready is set, then to the encoder until encoded passes it; its
// contents are touched without the mutex on that footing.
struct VideoJob {
    JobKind kind = JobKind::picture;
    int64_t index = 0;                 // frame number
    DisplaySnapshot snapshot;
    FramePtr frame;                    // the picture in the encoder's format, once ready
    bool ready = false;
};

// Sizes a picture at three bytes a pixel when lossless, else one and a half. 1440x1080 lossy is
// 2,332,800 bytes, so 12,582,912 / 2,332,800 gives 5 places; lossless gives 2, raised to 4.
size_t queue_jobs(const VideoSettings& s) {
    const size_t picture = static_cast<size_t>(s.width) * s.height * 3 / (s.lossless ? 1 : 2);
    return std::clamp(queue_bytes / std::max<size_t>(picture, 1), fewest_queue_jobs, most_queue_jobs);
}

}  // namespace

struct VideoWriter {
    VideoSettings settings;
    VideoEncoderPtr encoder;
    std::vector<VideoJob> jobs;
    std::mutex mutex;
    std::condition_variable room;      // the demo: a place in the queue
    std::condition_variable work;      // the scalers: a snapshot to paint
    std::condition_variable ready;     // the encoder: the next frame is ready
    // These three counters only grow and are guarded by mutex. encoded stays at or below
    // submitted, and their difference is the number of places taken.
    uint64_t submitted = 0;            // jobs given by the demo
    uint64_t claimed = 0;              // jobs a scaler has looked at
    uint64_t encoded = 0;              // jobs the encoder is done with
    bool stopping = false;
    // Set under mutex so that a waiting thread cannot miss it, but atomic because the loops also
    // read it without the lock.
    std::atomic<bool> failed{false};
    std::string error;                 // guarded by mutex
    std::vector<std::thread> scalers;
    std::thread encoder_thread;
    std::function<void(int64_t)> frame_hook;

    // Demo thread only.
    DisplaySnapshot last_snapshot;
    bool have_last = false;
    bool began = false;
    int64_t start_us = 0;
    std::vector<VideoChapter> chapters;
    std::atomic<int64_t> frames{0};
    std::atomic<int64_t> frames_encoded{0};

    // The sound, from whichever thread makes it.
    std::mutex sound_mutex;
    std::vector<int16_t> pcm;
};

namespace {

// With 5 places, job 7 uses place 2, which is free once job 2 is encoded.
VideoJob& job_at(VideoWriter& w, uint64_t n) { return w.jobs[n % w.jobs.size()]; }

// Keeps the first reason only, then wakes all the waiters: the demo gives up, while the scalers
// and the encoder go on to drain the queue.
void fail(VideoWriter& w, const std::string& why) {
    {
        std::lock_guard lock(w.mutex);
        if (w.error.empty()) w.error = why;
        w.failed = true;
    }
    w.room.notify_all();
    w.work.notify_all();
    w.ready.notify_all();
}

// Demo thread: waits for a free place in the queue, lets fill() set it up, hands it over.
template <typename Fill>
bool submit(VideoWriter& w, JobKind kind, Fill&& fill) {
    uint64_t n;
    {
        std::unique_lock lock(w.mutex);
        w.room.wait(lock, [&] { return w.submitted - w.encoded < w.jobs.size() || w.failed; });
        if (w.failed) return false;
        n = w.submitted;
    }
    // Filled outside the lock: the other threads look only at jobs below submitted, so this one
    // stays private until the increment below publishes it.
    VideoJob& job = job_at(w, n);
    job.kind = kind;
    // A repeat has nothing to paint, so it is ready for the encoder at once.
    job.ready = kind != JobKind::picture;
    fill(job);
    {
        std::lock_guard lock(w.mutex);
        ++w.submitted;
    }
    if (kind == JobKind::picture) w.work.notify_one();
    else w.ready.notify_one();
    return true;
}

void scale_job(VideoWriter& w, VideoPainter& painter, VideoJob& job) {
    // A place has no buffer on its first use, and may have none again after the encoder swaps in
    // its empty first `last`.
    if (!job.frame) job.frame = new_video_frame(*w.encoder);
    VideoPlanes planes;
    if (!job.frame || !writable_planes(*job.frame, planes)) {
        fail(w, "out of memory for the video's pictures");
        return;
    }
    paint_video_frame(painter, job.snapshot, planes);
}

void scaler_loop(VideoWriter& w, VideoPainter painter) {
    for (;;) {
        uint64_t n;
        {
            std::unique_lock lock(w.mutex);
            w.work.wait(lock, [&] {
                // Repeats are encoded without a scaler: the encoder may have gone past the jobs
                // not yet looked at, and their places may hold later jobs already.
                w.claimed = std::max(w.claimed, w.encoded);
                while (w.claimed < w.submitted && job_at(w, w.claimed).kind != JobKind::picture) ++w.claimed;
                return w.claimed < w.submitted || w.stopping;
            });
            if (w.claimed >= w.submitted) return;   // stopping, nothing left
            // Claimed under the lock, so no two scalers paint the same job.
            n = w.claimed++;
        }
        VideoJob& job = job_at(w, n);
        // After a failure the painting is skipped but the job is still marked ready, or the
        // encoder would wait for it forever and stop_threads could not join.
        if (!w.failed) scale_job(w, painter, job);
        bool next;
        {
            std::lock_guard lock(w.mutex);
            job.ready = true;
            // Only the job the encoder waits for needs a wake-up; one finished early is found
            // ready when the encoder gets to it.
            next = n == w.encoded;
        }
        if (next) w.ready.notify_one();
    }
}

void encoder_loop(VideoWriter& w) {
    FramePtr last;   // the picture last encoded, sent again for a repeat
    for (;;) {
        uint64_t n;
        {
            std::unique_lock lock(w.mutex);
            // Looks at the oldest job alone, which keeps the frames in order even when scalers
            // finish out of order. Stopping counts only once the queue is empty.
            w.ready.wait(lock, [&] {
                return (w.encoded < w.submitted && job_at(w, w.encoded).ready) ||
                       (w.stopping && w.encoded == w.submitted);
            });
            if (w.encoded == w.submitted) return;
            n = w.encoded;
        }
        VideoJob& job = job_at(w, n);
        std::string error;
        // After a failure jobs are counted off without being encoded, so the queue still empties.
        if (!w.failed) {
            bool ok = true;
            switch (job.kind) {
                case JobKind::picture:
                    // The job keeps the older buffer to write its next picture into.
                    std::swap(last, job.frame);
                    ok = encode_video_frame(*w.encoder, *last, job.index, error);
                    break;
                case JobKind::repeat:
                    // add_frame makes the first job a picture, so a repeat normally finds one in
                    // `last`.
                    ok = last && encode_video_frame(*w.encoder, *last, job.index, error);
                    break;
            }
            if (!ok) fail(w, error.empty() ? "the video encoder failed" : error);
            ++w.frames_encoded;
            if (w.frame_hook) w.frame_hook(job.index);
        }
        {
            std::lock_guard lock(w.mutex);
            // Counted only after encoding and the buffer swap, since this lets the demo overwrite
            // the place.
            ++w.encoded;
        }
        w.room.notify_one();
    }
}

// Lets queued jobs run out before joining. A second call does no harm, as joined threads are no
// longer joinable; finish_video_writer and the deleter both call it.
void stop_threads(VideoWriter& w) {
    {
        std::lock_guard lock(w.mutex);
        w.stopping = true;
    }
    w.work.notify_all();
    w.ready.notify_all();
    for (auto& t : w.scalers)
        if (t.joinable()) t.join();
    if (w.encoder_thread.joinable()) w.encoder_thread.join();
}

int scaler_thread_count() {
    // hardware_concurrency may return 0 when the count is unknown. 4 cores give 1 scaler, 8 give
    // 2, and 12 or more give 3.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores / 4, 1u, 3u));
}

bool add_frame(VideoWriter& w, const Machine& m, int64_t retrace) {
    DisplaySnapshot now;
    take_display_snapshot(m, retrace, now);
    // Compared with the last picture that differed, so a still display costs no painting and no
    // snapshot in the queue.
    const bool repeat = w.have_last && same_picture(now, w.last_snapshot);
    const int64_t index = w.frames++;
    if (!repeat) {
        w.last_snapshot = now;
        w.have_last = true;
    }
    return submit(w, repeat ? JobKind::repeat : JobKind::picture, [&](VideoJob& job) {
        job.index = index;
        if (!repeat) job.snapshot = now;
    });
}

}  // namespace

void VideoWriterDeleter::operator()(VideoWriter* w) const {
    // The threads use *w, and destroying a joinable std::thread ends the program, so they are
    // joined before the delete.
    stop_threads(*w);
    delete w;
}

VideoWriterPtr start_video_writer(const VideoSettings& settings, std::string& error) {
    VideoWriterPtr w(new VideoWriter);
    w->settings = settings;
    // Sized once, before any thread starts: the threads hold references into it, and job_at
    // divides by its size.
    w->jobs = std::vector<VideoJob>(queue_jobs(settings));
    w->encoder = open_video_encoder(settings, error);
    if (!w->encoder) return nullptr;
    for (int i = 0; i < scaler_thread_count(); ++i) {
        w->scalers.emplace_back(scaler_loop, std::ref(*w),
                                make_video_painter(video_encoder_pixels(*w->encoder), settings.width, settings.height));
    }
    w->encoder_thread = std::thread(encoder_loop, std::ref(*w));
    return w;
}

bool video_writer_display(VideoWriter& w, const Machine& m, int64_t retrace, int64_t heard_us) {
    if (!w.began) {
        w.began = true;
        w.start_us = heard_us;
    }
    // The first call has 0 us elapsed and gives no frame. At 14268 us, with the default rate,
    // frame 0 is due but frame 1 is not (500,000,000 is not below 499,958,481). After a longer gap
    // one call gives several frames, the later ones as repeats.
    while (video_frame_shown_by(w.frames, heard_us - w.start_us, w.settings.rate))
        if (!add_frame(w, m, retrace)) return false;
    return !w.failed;
}

void video_writer_chapter(VideoWriter& w, int64_t start, const std::string& title) {
    w.chapters.push_back({start, title});
}

bool video_writer_sound(VideoWriter& w, const float* frames, size_t count) {
    // Held through the encoding, which keeps finish_video_writer out meanwhile. fail() takes mutex
    // inside it, so sound_mutex must not be taken while holding mutex.
    std::lock_guard lock(w.sound_mutex);
    if (w.failed) return false;
    // count is in stereo frames, hence two samples each.
    w.pcm.resize(2 * count);
    to_pcm16(frames, w.pcm.data(), 2 * count);
    std::string error;
    if (!encode_audio(*w.encoder, w.pcm.data(), count, error)) fail(w, error);
    return !w.failed;
}

int64_t video_writer_frames(const VideoWriter& w) { return w.frames; }
int64_t video_writer_encoded(const VideoWriter& w) { return w.frames_encoded; }
bool video_writer_began(const VideoWriter& w) { return w.began; }
int64_t video_writer_start_us(const VideoWriter& w) { return w.start_us; }

std::string video_writer_error(const VideoWriter& w) {
    std::lock_guard lock(const_cast<VideoWriter&>(w).mutex);
    return w.error;
}

void set_video_writer_frame_hook(VideoWriter& w, std::function<void(int64_t)> hook) { w.frame_hook = std::move(hook); }

bool finish_video_writer(VideoWriter& w, std::string& error) {
    // The threads must be done before the encoder is finished here, and any failure in the last
    // frames is known by then.
    stop_threads(w);
    std::lock_guard lock(w.sound_mutex);
    for (const VideoChapter& chapter : w.chapters) add_video_chapter(*w.encoder, chapter);
    if (w.failed) {
        error = w.error;
        // The closing step's own error is dropped so that the first cause is the one reported.
        std::string ignored;
        finish_video_encoder(*w.encoder, false, ignored);
        return false;
    }
    return finish_video_encoder(*w.encoder, true, error);
}

}  // namespace hollomer
