// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/realtime_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <deque>
#include <utility>
#include <mutex>
#include <vector>

#include "host/sound/sound_renderer.h"

namespace hollomer {

// Plays timed sound events in real time through an SDL audio callback. One side queues events
// under the mutex; the callback takes them over, applies those that fall before a horizon just
// past the frames it must fill, and converts the mixed result to 16-bit samples. Holding the
// stream or replacing its renderer is likewise only requested under the mutex and takes effect at
// the next unpaused fill, so an open device's renderer is changed on the callback's thread alone.
struct RealtimeAudio {
    SDL_AudioDeviceID device = 0;
    std::chrono::steady_clock::time_point wall_start;
    std::mutex mutex;
    std::vector<SoundEvent> incoming;       // filled by the demo thread
    // The synthesizer is made on the demo thread at the first MIDI message (during start-up,
    // where a soundfont's loading time does not hurt) and handed over with the events.
    std::optional<std::string> soundfont;
    // Set at the first attempt, even a failed one, so a bad soundfont is not loaded again for each
    // message.
    bool synth_made = false;
    MidiSynthPtr made_synth;
    int64_t made_synth_time = 0;
    std::string synth_problem;
    bool held = false;
    std::unique_ptr<SoundRenderer> replacement;
    std::atomic<bool> paused = false;
    std::atomic<float> gain = 1.0f;
    // The callback thread's own:
    std::vector<SoundEvent> taken;
    // Events taken over but still beyond the horizon. Only the front is compared, so they must be
    // queued in time order.
    std::deque<SoundEvent> pending;
    SoundRenderer renderer;
    bool started = false;
    int64_t next_frame = 0;                 // renderer frame of the next frame played
    std::vector<float> mix;
};

namespace {

constexpr int64_t slack_us = 1000;


// Rounds down: frame 1 gives 20 µs, which output_frame_at turns back into frame 0.
int64_t frame_time_us(int64_t frame) { return frame * 1000000 / output_sample_rate; }

}  // namespace

void realtime_audio_fill(RealtimeAudio& a, int16_t* out, int frames, int64_t wall) {
    // Nothing is taken and next_frame stands still, so playing resumes at the frame where it
    // stopped.
    if (a.paused) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return;
    }
    {
        std::lock_guard lock(a.mutex);
        // Checked before held, so a restart also ends a hold.
        if (a.replacement) {
            a.renderer = std::move(*a.replacement);
            a.replacement.reset();
            a.pending.clear();
            a.started = false;
            a.held = false;
            // The wall time of this call may still count from the old origin: the new stream
            // starts with the next one.
            std::fill(out, out + 2 * frames, int16_t{0});
            return;
        }
        if (a.held) {
            std::fill(out, out + 2 * frames, int16_t{0});
            return;
        }
        // taken was emptied by the previous fill, so the swap leaves incoming empty and keeps the
        // lock short.
        a.taken.swap(a.incoming);
        // Adopted before any event is applied, so the message that caused the synthesizer to be
        // made already finds it.
        if (a.made_synth) sound_adopt_synth(a.renderer, std::move(a.made_synth), a.made_synth_time);
        if (!a.synth_problem.empty()) a.renderer.problems.push_back(std::exchange(a.synth_problem, {}));
    }
    for (auto& e : a.taken) a.pending.push_back(std::move(e));
    a.taken.clear();
    if (!a.started) {
        a.started = true;
        // The wall time sets the position only once; after that next_frame advances by the frames
        // filled. It is negative while the wall time is still short of the lag.
        a.next_frame = output_frame_at(wall - realtime_audio_lag_us);
    }

    // Before emulated time 0 there is nothing to play.
    int done = 0;
    while (a.next_frame < 0 && done < frames) {
        out[2 * done] = out[2 * done + 1] = 0;
        ++done;
        ++a.next_frame;
    }
    const int wanted = frames - done;
    // The resampler may hold back up to 300 frames, so rendering has to run past what is wanted.
    // For 480 frames from frame 0 that is frame 780, or 16,250 µs, plus the slack: 17,250 µs.
    const int64_t horizon = frame_time_us(a.next_frame + wanted + opl_low_latency_hold_frames) + slack_us;
    while (!a.pending.empty() && a.pending.front().time_us < horizon) {
        sound_apply(a.renderer, a.pending.front());
        a.pending.pop_front();
    }
    sound_advance(a.renderer, horizon);
    // At least 4,096 frames, because the skipping below uses this buffer in pieces of that size.
    a.mix.resize(2 * static_cast<size_t>(std::max(frames, 4096)));
    // The stream started after time 0: the sound before it is never heard.
    while (a.renderer.mixed < a.next_frame) {
        auto skip = static_cast<size_t>(std::min<int64_t>(a.next_frame - a.renderer.mixed, 4096));
        // With nothing left to take, the loop would otherwise not end.
        if (sound_take(a.renderer, a.mix.data(), skip) == 0) break;
    }
    size_t got = wanted > 0 ? sound_take(a.renderer, a.mix.data(), static_cast<size_t>(wanted)) : 0;
    // Read once, so a change from another thread cannot fall in the middle of a buffer.
    const float gain = a.gain;
    if (gain != 1.0f)
        for (size_t i = 0; i < 2 * got; ++i) a.mix[i] *= gain;
    to_pcm16(a.mix.data(), out + 2 * done, 2 * got);
    for (size_t i = 2 * (done + got); i < 2 * static_cast<size_t>(frames); ++i) out[i] = 0;
    // A short take is silence; the renderer catches up by itself on the next call.
    if (a.renderer.mixed < a.next_frame + wanted) a.renderer.mixed = a.next_frame + wanted;
    a.next_frame += wanted;
}

namespace {

// ALSA reports every failed step of opening a device on standard error by itself; the one line
// that matters is ours.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void callback(void* user, Uint8* stream, int bytes) {
    auto& audio = *static_cast<RealtimeAudio*>(user);
    std::chrono::steady_clock::time_point wall_start;
    {
        // Copied in a scope of its own: realtime_audio_fill locks the same mutex, which is not
        // recursive.
        std::lock_guard lock(audio.mutex);
        wall_start = audio.wall_start;
    }
    const int64_t wall = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - wall_start)
                             .count();
    // A frame is 4 bytes, two channels of 16 bits.
    realtime_audio_fill(audio, reinterpret_cast<int16_t*>(stream), bytes / 4, wall);
}

}  // namespace

// The caller plays the callback's part by calling realtime_audio_fill with its own wall time;
// device stays 0, so closing leaves SDL alone.
RealtimeAudioPtr make_deviceless_realtime_audio(std::optional<std::string> soundfont) {
    RealtimeAudioPtr a(new RealtimeAudio);
    a->soundfont = std::move(soundfont);
    a->renderer.low_latency = true;
    return a;
}

void RealtimeAudioDeleter::operator()(RealtimeAudio* a) const {
    // The device has to close first, since its callback uses this object.
    close_realtime_audio(*a);
    delete a;
}

RealtimeAudioPtr open_realtime_audio(std::optional<std::string> soundfont, bool fast_opl,
                                     std::chrono::steady_clock::time_point wall_start,
                                     std::string& why_not) {
    snd_lib_error_set_handler(quiet_alsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why_not = SDL_GetError();
        return nullptr;
    }
    RealtimeAudioPtr a(new RealtimeAudio);
    // Declared after the pointer and so destroyed before it: on an early return the object still
    // exists when device is read.
    struct QuitUnlessOpen {
        RealtimeAudio* audio;
        ~QuitUnlessOpen() {
            if (audio->device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } quit_unless_open{a.get()};
    a->wall_start = wall_start;
    a->soundfont = std::move(soundfont);
    a->renderer.low_latency = true;
    a->renderer.fast_opl = fast_opl;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(output_sample_rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = realtime_audio_buffer_frames;
    want.callback = callback;
    want.userdata = a.get();
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to whatever the hardware needs, and the callback can
    // rely on the format asked for.
    a->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a->device == 0) {
        why_not = SDL_GetError();
        return nullptr;
    }
    // SDL opens a device paused; the callback begins here, with all fields set.
    SDL_PauseAudioDevice(a->device, 0);
    return a;
}

std::vector<std::string> close_realtime_audio(RealtimeAudio& a) {
    if (a.device) {
        SDL_CloseAudioDevice(a.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Makes a second close harmless, as when the deleter runs after an explicit one.
        a.device = 0;
    }
    return a.renderer.problems;
}

void realtime_audio_queue(RealtimeAudio& a, const SoundEvent& event) {
    MidiSynthPtr synth;
    std::string why;
    if (event.kind == SoundEventKind::midi_message && !a.synth_made && a.soundfont) {
        a.synth_made = true;
        // Loading happens before the mutex is taken, so the callback does not wait for it.
        synth = make_midi_synth(*a.soundfont, why);
        if (!synth) why = "MIDI: " + why + "; MIDI plays silently";
    }
    std::lock_guard lock(a.mutex);
    if (synth) {
        a.made_synth = std::move(synth);
        a.made_synth_time = event.time_us;
    } else if (!why.empty()) {
        a.synth_problem = why;
    }
    a.incoming.push_back(event);
}

void realtime_audio_hold(RealtimeAudio& a) {
    std::lock_guard lock(a.mutex);
    a.held = true;
    // Events queued during the hold gather here until a restart clears them.
    a.incoming.clear();
}

void realtime_audio_restart(RealtimeAudio& a, std::unique_ptr<SoundRenderer> renderer,
                            std::chrono::steady_clock::time_point wall_start) {
    std::lock_guard lock(a.mutex);
    a.replacement = std::move(renderer);
    a.wall_start = wall_start;
    a.incoming.clear();
    // The new renderer makes its own synthesizer; none is handed over any more.
    a.synth_made = true;
    a.made_synth.reset();
}

void realtime_audio_set_paused(RealtimeAudio& a, bool paused, std::chrono::steady_clock::time_point wall_start) {
    if (!paused) {
        // The new origin counts only for a stream that has not started; a started one goes on from
        // next_frame.
        std::lock_guard lock(a.mutex);
        a.wall_start = wall_start;
    }
    a.paused = paused;
}

void realtime_audio_set_gain(RealtimeAudio& a, float gain) { a.gain = gain; }

}  // namespace hollomer
