// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV file's sound made on a thread of its own. The demo thread hands over, in order, what
// the file's renderer is to do (the sound hardware's time-stamped events, level changes, a seek
// leaving the time line and arriving) and goes on, so that a headless run takes about as long
// as the slower of the demo and the sound emulation rather than both together. The thread
// does each step exactly as the demo thread would have, so the file is the same.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sound/sound_files.h"
#include "platform/sound_events.h"

namespace hollomer {

struct WavRenderSettings {
    std::optional<std::string> soundfont;   // MIDI by the synthesizer when set
    bool fast_opl = false;
    float gain = 1.0f;
    // Hears what the file gets (interleaved stereo floats at 48,000 Hz), on the thread.
    std::function<void(const float* frames, size_t count)> listener;
    // The FM resampler on a thread of its own: for runs as fast as the CPU allows, where it
    // shortens the run; in real time it would only cost a thread and its memory.
    bool resample_apart = true;
};

struct WavRenderThread;
struct WavRenderThreadDeleter {
    void operator()(WavRenderThread* thread) const;   // stops it, the rest unrendered
};
using WavRenderThreadPtr = std::unique_ptr<WavRenderThread, WavRenderThreadDeleter>;

// Renders into wav (when given), which stays the caller's to close after wav_render_finish,
// and to the settings' listener.
WavRenderThreadPtr start_wav_render_thread(const WavRenderSettings& settings, WavFile* wav);

// The next event. Waits only when far more steps are waiting than the thread has taken.
void wav_render_event(WavRenderThread& thread, SoundEvent&& event);
// Emulated time has reached time_us: the listener hears the sound up to about there, also
// where no event comes (see sound_advance_in_step). Wakes the thread.
void wav_render_advance(WavRenderThread& thread, int64_t time_us);
// The level of what sounds from emulated time at_us on (the run's time line, as the events').
void wav_render_gain(WavRenderThread& thread, float gain, int64_t at_us);
// The time line is left at left_at_us: when it was heard (not in a seek's catch-up), the file
// gets every frame before then and no more; a new renderer takes what follows.
void wav_render_restart(WavRenderThread& thread, int64_t left_at_us, bool heard);
// A seek arrived at now_us: the new renderer catches up with its events (see sound_catch_up)
// and the file goes on with what sounds from then on.
void wav_render_caught_up(WavRenderThread& thread, std::vector<SoundEvent> events, int64_t now_us,
                          int64_t settle_us);
// The run ended at end_us: when it was heard, everything up to then is rendered and written.
// The thread ends; the renderers' problems are added to problems.
void wav_render_finish(WavRenderThread& thread, int64_t end_us, bool heard, std::vector<std::string>& problems);

}  // namespace hollomer
