// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI music for the browser: the same synthesizer as natively, FluidSynth, compiled
// to WebAssembly (js-synthesizer's libfluidsynth), which the JavaScript host runs beside the
// demo (the page's worker; node in the tests) with the soundfont the project installs natively.
//
// It plays at the FM chip's rate (49,716 Hz), which the page's audio context runs at, so that
// the page plays one stream: the synthesizer's sound is mixed into the FM stream's at the
// soundfont's level (sound_levels.h). As natively, the MPU-401's messages reach the
// synthesizer in order, each after the sound up to its own sample has been made; the
// synthesizer starts with the run's first message and is loaded only then (the soundfont is
// fetched while the run waits, its time standing still). A seek keeps the messages until it
// arrives and catches the synthesizer up as the native renderer does (midi_catch_up.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer {

// The soundfont the page fetches (from its own folder) and whose level it plays at.
inline constexpr const char* web_soundfont = "TimGM6mb.sf2";

struct MidiMessage {
    int64_t time_us = 0;
    std::vector<uint8_t> bytes;
};

struct MidiStream {
    bool loading = false;          // the host was asked for the synthesizer (it keeps it loaded)
    bool failed = false;           // it could not have it: MIDI plays silently
    bool started = false;          // the synthesizer of this time line has its first frame at origin
    int64_t origin = 0;            // sample index of its first frame (its first message's)
    int64_t frames = 0;            // frames it has made
    float level = 1.0f;
    bool catching_up = false;      // a seek plays the run again: messages are kept, unheard
    std::vector<MidiMessage> pending;   // messages not yet handed to the synthesizer, in order
    std::vector<float> block;      // the synthesizer's frames, before they are mixed
};

// A new run: no synthesizer yet.
void midi_reset(MidiStream& s);

// A message of the MPU-401 at time_us (which never goes back). The first one asks the host to
// load the synthesizer.
void midi_take(MidiStream& s, int64_t time_us, std::vector<uint8_t> message);

// Adds the synthesizer's sound for the samples [first, first + count) to `out` (interleaved
// stereo), the messages before each sample handed over first. Waits (the browser has its
// turn meanwhile) while the synthesizer loads; says why when it cannot.
void midi_mix_into(MidiStream& s, float* out, int64_t first, int64_t count);

// A seek plays the run again from time 0: what was kept goes, and a new synthesizer starts with
// the replay's first message.
void midi_restart(MidiStream& s);

// The seek has arrived at now_us: the kept messages reach a new synthesizer, which takes all
// but the notes up to catch_up_settle_us before now_us, strikes the notes held then and makes,
// unheard, the rest up to now. Heard from now on.
void midi_caught_up(MidiStream& s, int64_t now_us);

}  // namespace hollomer
