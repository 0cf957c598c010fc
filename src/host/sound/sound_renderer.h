// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The soundtrack as heard: the FM chip's sound and the MIDI synthesizer's, made sample-exact
// from the time-stamped events of the emulated sound hardware and mixed at 48,000 Hz stereo.
//
// Each source starts with its first event (so a run that never uses MIDI never starts the
// synthesizer). Applying an event first renders its source up to the event's time.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/sound/midi_synth.h"
#include "host/sound/opl_renderer.h"
#include "platform/sound_events.h"

namespace hollomer {

struct SoundSource {
    int64_t first_frame = 0;      // output frame of the first frame its queue holds
    float level = 1.0f;           // the factor it is mixed at (sound_levels.h)
};

struct SoundRenderer {
    std::optional<std::string> soundfont;   // MIDI by the synthesizer when set
    bool low_latency = false;               // real-time play: the short resampler filter
    bool fast_opl = false;                  // --opl=fast: the MAME core
    bool resample_apart = false;            // files: the FM resampler on a thread of its own
    OplRendererPtr opl;
    int64_t opl_chip_offset = 0;            // chip sample index of the renderer's first sample
    SoundSource opl_source;
    MidiSynthPtr synth;
    bool synth_failed = false;
    SoundSource synth_source;
    int64_t synth_origin = 0;               // output frame of the synthesizer's first frame
    bool finished = false;
    int64_t advanced_frame = 0;             // output frame the sources have been asked to reach
    int64_t mixed = 0;                      // frames taken so far
    std::vector<std::string> problems;      // one line each; the owner reports them
};

void sound_apply(SoundRenderer& r, const SoundEvent& event);
// A synthesizer made elsewhere (loading a soundfont takes a while) starts at time t.
void sound_adopt_synth(SoundRenderer& r, MidiSynthPtr synth, int64_t time_us);
// Render every started source up to emulated time t.
void sound_advance(SoundRenderer& r, int64_t time_us);
// Time has passed to t without an event: every started source is rendered toward it as far as
// it can be without changing what it makes later (the FM chip in whole blocks), so that the
// output keeps up with the time line between events.
void sound_advance_in_step(SoundRenderer& r, int64_t time_us);
// No more events: push out everything the sources hold.
void sound_finish(SoundRenderer& r);
// A seek catching up: the events of a run from its start to target_us, all at once. Sound is
// made only for about the last settle_us before the target (whole resampler periods for the
// FM chip, whole synthesizer blocks for MIDI), so that the notes sounding at the target have
// had time to reach their level; before that the FM chip takes every register write and
// keeps its clocks as generating would, and the MIDI synthesizer takes every message but the
// notes, those still held being struck again where sound starts. For files the FM resampler
// is kept in step through the silence (the output is then the same to the bit once the notes
// sounding at the target have settled); the low-latency renderer of real-time play starts a
// new resampler instead, which is quicker and differs only in rounding.
void sound_catch_up(SoundRenderer& r, std::span<const SoundEvent> events, int64_t target_us,
                    int64_t settle_us);
// What would come before output frame `frame` is never taken: the next take starts there.
void sound_skip_output(SoundRenderer& r, int64_t frame);
// Take up to max_frames mixed frames (interleaved stereo) into out; returns how many. After
// sound_finish every frame is ready. Each source is mixed at its level; a peak above -1 dBFS
// (which no source of ours reaches, but another soundfont may) is bent towards full scale
// instead of clipping (limit_peak in sound_levels.h).
size_t sound_take(SoundRenderer& r, float* out, size_t max_frames);
// Frames that sound_take would give now.
int64_t sound_ready_frames(const SoundRenderer& r);

inline int16_t to_pcm16(float sample) {
    float scaled = sample * 32768.0f;
    if (scaled > 32767.0f) return 32767;
    if (scaled < -32768.0f) return -32768;
    return static_cast<int16_t>(std::lrint(scaled));
}

// to_pcm16 for count samples, several at a time.
void to_pcm16(const float* samples, int16_t* out, size_t count);

}  // namespace hollomer
