// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time play: an SDL2 audio device at 48,000 Hz stereo, fed on its callback thread from the
// time-stamped sound events that the demo thread queues.
//
// Latency: emulated time t is rendered into the stream where the device plays it at wall time
// t + realtime_audio_lag_us, plus the 256-frame device buffer (5.3 ms). The lag covers two
// device buffers, the low-latency resampler's hold (6.2 ms) and a millisecond of scheduling slack, so every event
// of a buffer has arrived before the callback renders it. The demo thread never waits: it
// only appends to a mutex-guarded vector that the callback swaps out.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound_events.h"

namespace hollomer {

inline constexpr int realtime_audio_buffer_frames = 256;
inline constexpr int64_t realtime_audio_lag_us = 19000;

struct RealtimeAudio;
struct RealtimeAudioDeleter {
    void operator()(RealtimeAudio* audio) const;
};
using RealtimeAudioPtr = std::unique_ptr<RealtimeAudio, RealtimeAudioDeleter>;

// nullptr with why_not set when no audio device can be opened. wall_start is the emulated
// clock's wall-clock origin.
RealtimeAudioPtr open_realtime_audio(std::optional<std::string> soundfont, bool fast_opl,
                                     std::chrono::steady_clock::time_point wall_start,
                                     std::string& why_not);
void realtime_audio_queue(RealtimeAudio& audio, const SoundEvent& event);

struct SoundRenderer;
// Silence until realtime_audio_restart: a seek is catching up.
void realtime_audio_hold(RealtimeAudio& audio);
// Play on with this renderer (caught up on the demo thread), the emulated clock's wall-clock
// origin now being wall_start; events queued before are dropped.
void realtime_audio_restart(RealtimeAudio& audio, std::unique_ptr<SoundRenderer> renderer,
                            std::chrono::steady_clock::time_point wall_start);
// Paused: silence, and the stream does not move on. Going on, the emulated clock's wall-clock
// origin is wall_start (a stream not started yet, such as a seek's that arrived paused,
// starts from it).
void realtime_audio_set_paused(RealtimeAudio& audio, bool paused,
                               std::chrono::steady_clock::time_point wall_start);
// The level the stream is played at (1: as rendered).
void realtime_audio_set_gain(RealtimeAudio& audio, float gain);
// Stop the device; the problems the audio thread met (e.g. a soundfont that would not load).
std::vector<std::string> close_realtime_audio(RealtimeAudio& audio);

// The callback's work: the next `frames` frames, played from wall-clock time wall_us (since
// the emulated clock's start). With a stream made without a device, tests call it directly.
void realtime_audio_fill(RealtimeAudio& audio, int16_t* out, int frames, int64_t wall_us);
RealtimeAudioPtr make_deviceless_realtime_audio(std::optional<std::string> soundfont);

}  // namespace hollomer
