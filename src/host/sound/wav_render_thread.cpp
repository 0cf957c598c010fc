// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/wav_render_thread.h"

#include <algorithm>
#include <deque>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/sound/sound_renderer.h"

namespace hollomer {

namespace {

// Steps are handed over in batches of this many (one wake-up of the thread each), and the demo
// thread waits when this many batches are waiting.
constexpr size_t batch_steps = 2048;
constexpr size_t most_waiting_steps = 64 * batch_steps;
constexpr size_t take_frames = 4096;

// One entry of the queue. The kind decides what time_us means: the time reached for advance, the
// start of the new level for gain, the moment the time line is left for restart, the target for
// caught_up, the end of the run for finish.
struct WavStep {
    enum class Kind { event, advance, gain, restart, caught_up, finish };
    Kind kind = Kind::event;
    SoundEvent event;
    int64_t time_us = 0;
    int64_t settle_us = 0;
    float gain = 1.0f;
    bool heard = true;
    std::vector<SoundEvent> events;
};

}  // namespace

// The mutex guards waiting, urgent and stopping. The caller reads problems only after joining the
// thread. What the renderer works with is set up before the thread starts and then belongs to it,
// settings.gain moving along as the level in force.
struct WavRenderThread {
    WavRenderSettings settings;
    WavFile* wav = nullptr;
    // The thread's own.
    std::unique_ptr<SoundRenderer> renderer;
    std::vector<float> frames = std::vector<float>(2 * take_frames);
    // Level changes still to come, by the output frame they start at: a change takes effect at
    // its own moment of the run, however far the renderer has got when it arrives.
    struct GainChange {
        int64_t frame;
        float gain;
    };
    // Only the front is compared with the frames being written, so changes have to arrive in time
    // order.
    std::deque<GainChange> gain_changes;
    std::vector<std::string> problems;

    std::mutex mutex;
    std::condition_variable work;         // a batch to take, or a step that cannot wait
    std::condition_variable room;         // fewer steps waiting again
    std::vector<WavStep> waiting;
    bool urgent = false;                  // a step other than an event is waiting
    bool stopping = false;
    std::thread thread;
};

namespace {

std::unique_ptr<SoundRenderer> make_renderer(const WavRenderSettings& settings) {
    auto r = std::make_unique<SoundRenderer>();
    r->soundfont = settings.soundfont;
    r->fast_opl = settings.fast_opl;
    r->resample_apart = settings.resample_apart;
    return r;
}

// The level for frames [first, first + count), changing where a change starts.
void apply_gain(WavRenderThread& t, int64_t first, size_t count) {
    size_t i = 0;
    while (i < count) {
        // Of several changes due by this frame the last one wins. Afterwards the front lies beyond
        // first + i, so end comes out greater than i and the loop moves on. With first 1000, count
        // 500 and a change at 1200, frames 0 to 199 keep the old level and 200 to 499 get the new
        // one.
        while (!t.gain_changes.empty() && t.gain_changes.front().frame <= first + static_cast<int64_t>(i)) {
            t.settings.gain = t.gain_changes.front().gain;
            t.gain_changes.pop_front();
        }
        size_t end = count;
        if (!t.gain_changes.empty())
            end = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), t.gain_changes.front().frame - first));
        if (t.settings.gain != 1.0f)
            for (size_t k = 2 * i; k < 2 * end; ++k) t.frames[k] *= t.settings.gain;
        i = end;
    }
}

// Takes what is ready in pieces of at most 4096 frames, which is what the buffer holds, and never
// past until_frame. The level is applied once, ahead of both the file and the listener.
void write_ready(WavRenderThread& t, int64_t until_frame = INT64_MAX) {
    SoundRenderer& r = *t.renderer;
    while (sound_ready_frames(r) > 0 && r.mixed < until_frame) {
        const auto room = static_cast<size_t>(std::min<int64_t>(take_frames, until_frame - r.mixed));
        const int64_t first = r.mixed;
        const size_t got = sound_take(r, t.frames.data(), room);
        if (got == 0) break;
        apply_gain(t, first, got);
        if (t.wav) wav_write(*t.wav, t.frames.data(), got);
        if (t.settings.listener) t.settings.listener(t.frames.data(), got);
    }
}

// Finishing may push out frames that lie past end_us: a restart cuts them off with until_frame,
// the finish step lets them through. An unheard renderer is not advanced and nothing more of it is
// written.
void end_renderer(WavRenderThread& t, int64_t end_us, bool heard, int64_t until_frame = INT64_MAX) {
    if (!heard) return;
    sound_advance(*t.renderer, end_us);
    sound_finish(*t.renderer);
    write_ready(t, until_frame);
}

// Does one step; false after the last.
bool apply(WavRenderThread& t, WavStep& step) {
    switch (step.kind) {
        case WavStep::Kind::event:
            sound_apply(*t.renderer, step.event);
            write_ready(t);
            return true;
        case WavStep::Kind::advance:
            sound_advance_in_step(*t.renderer, step.time_us);
            write_ready(t);
            return true;
        case WavStep::Kind::gain:
            // Kept as an output frame rather than applied now, since the renderer may still owe
            // frames from before that time.
            t.gain_changes.push_back({output_frame_at(step.time_us), step.gain});
            return true;
        case WavStep::Kind::restart:
            // The old renderer writes out first, while its pending changes still apply. Their
            // frame numbers mean nothing to the new renderer, which counts from 0 again.
            end_renderer(t, step.time_us, step.heard, output_frame_at(step.time_us));
            // What the old time line had not reached yet is the level the new one starts at.
            for (const auto& change : t.gain_changes) t.settings.gain = change.gain;
            t.gain_changes.clear();
            t.renderer = make_renderer(t.settings);
            return true;
        case WavStep::Kind::caught_up:
            sound_catch_up(*t.renderer, step.events, step.time_us, step.settle_us);
            // Passes over the sound made only to let notes settle, which the next steps would
            // otherwise write.
            sound_skip_output(*t.renderer, output_frame_at(step.time_us));
            return true;
        case WavStep::Kind::finish:
            end_renderer(t, step.time_us, step.heard);
            t.problems = t.renderer->problems;
            return false;
    }
    return true;
}

void run(WavRenderThread& t) {
    std::vector<WavStep> taken;
    for (;;) {
        {
            std::unique_lock lock(t.mutex);
            // Events alone gather here until there are 2048. Any other step sets urgent, and then
            // the whole queue is taken, so the order of steps holds.
            t.work.wait(lock, [&] { return t.stopping || t.urgent || t.waiting.size() >= batch_steps; });
            if (t.stopping) return;
            taken.swap(t.waiting);
            t.urgent = false;
        }
        t.room.notify_one();
        for (WavStep& step : taken)
            if (!apply(t, step)) return;
        taken.clear();
    }
}

void hand_over(WavRenderThread& t, WavStep&& step) {
    const bool event = step.kind == WavStep::Kind::event;
    std::unique_lock lock(t.mutex);
    // A full queue is far past batch_steps, so the thread's own wait condition already holds and
    // it will make room.
    if (t.waiting.size() >= most_waiting_steps)
        t.room.wait(lock, [&] { return t.waiting.size() < most_waiting_steps || t.stopping; });
    t.waiting.push_back(std::move(step));
    if (!event) t.urgent = true;
    // The size grows by one at a time under the lock, so it cannot jump over batch_steps; beyond
    // that the thread has already been told.
    if (!event || t.waiting.size() == batch_steps) t.work.notify_one();
}

}  // namespace

// Stopping is looked at only between batches: one already taken is worked through, steps still
// waiting are dropped. The flag is set under the mutex so that the thread cannot miss it between
// checking and going to sleep.
void WavRenderThreadDeleter::operator()(WavRenderThread* t) const {
    {
        std::lock_guard lock(t->mutex);
        t->stopping = true;
    }
    t->work.notify_one();
    t->room.notify_all();
    if (t->thread.joinable()) t->thread.join();
    delete t;
}

WavRenderThreadPtr start_wav_render_thread(const WavRenderSettings& settings, WavFile* wav) {
    WavRenderThreadPtr t(new WavRenderThread);
    t->settings = settings;
    t->wav = wav;
    t->renderer = make_renderer(settings);
    t->waiting.reserve(batch_steps);
    t->thread = std::thread([raw = t.get()] { run(*raw); });
    return t;
}

void wav_render_event(WavRenderThread& t, SoundEvent&& event) {
    WavStep step;
    step.event = std::move(event);
    hand_over(t, std::move(step));
}

void wav_render_advance(WavRenderThread& t, int64_t time_us) {
    WavStep step;
    step.kind = WavStep::Kind::advance;
    step.time_us = time_us;
    hand_over(t, std::move(step));
}

void wav_render_gain(WavRenderThread& t, float gain, int64_t at_us) {
    WavStep step;
    step.kind = WavStep::Kind::gain;
    step.gain = gain;
    step.time_us = at_us;
    hand_over(t, std::move(step));
}

void wav_render_restart(WavRenderThread& t, int64_t left_at_us, bool heard) {
    WavStep step;
    step.kind = WavStep::Kind::restart;
    step.time_us = left_at_us;
    step.heard = heard;
    hand_over(t, std::move(step));
}

void wav_render_caught_up(WavRenderThread& t, std::vector<SoundEvent> events, int64_t now_us, int64_t settle_us) {
    WavStep step;
    step.kind = WavStep::Kind::caught_up;
    step.events = std::move(events);
    step.time_us = now_us;
    step.settle_us = settle_us;
    hand_over(t, std::move(step));
}

void wav_render_finish(WavRenderThread& t, int64_t end_us, bool heard, std::vector<std::string>& problems) {
    WavStep step;
    step.kind = WavStep::Kind::finish;
    step.time_us = end_us;
    step.heard = heard;
    hand_over(t, std::move(step));
    // Steps handed over earlier are applied first, then the finish step ends the thread. Only
    // after the join can problems be read here without the lock. Nothing may be handed over
    // afterwards, as no thread is left to take it.
    if (t.thread.joinable()) t.thread.join();
    for (auto& p : t.problems) problems.push_back(p);
}

}  // namespace hollomer
