// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// General MIDI by FluidSynth: complete MIDI messages in, 48,000 Hz stereo floats out.
// Deterministic: one CPU core, no audio driver of its own, rendered only when asked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sound/sample_queue.h"

namespace hollomer {

// The General MIDI soundfont to use: the given file, else FluidR3_GM.sf2 and then TimGM6mb.sf2
// from the sounds/sf2 and soundfonts folders of the XDG data directories (default
// /usr/local/share, /usr/share). nullopt when none is there.
std::optional<std::string> find_soundfont(const std::optional<std::string>& given);
// The soundfont of that file name in those folders, when one is there.
std::optional<std::string> find_soundfont_named(std::string_view file_name);

struct MidiSynth;
struct MidiSynthDeleter {
    void operator()(MidiSynth* synth) const;
};
using MidiSynthPtr = std::unique_ptr<MidiSynth, MidiSynthDeleter>;

// nullptr with why_not set when the synthesizer or the soundfont cannot be loaded.
MidiSynthPtr make_midi_synth(const std::string& soundfont, std::string& why_not);

// Render up to (not including) output frame `end`; then a message applies from there.
void midi_synth_render_to(MidiSynth& s, int64_t end);
void midi_synth_send(MidiSynth& s, const std::vector<uint8_t>& message);
// Catching up without being heard, with no notes sounding (the channels take every other
// message as it comes): the frames up to `end` counted as made and dropped; returns how many.
// keep_effects_in_step: they are made (cheaply, without notes), so that the reverb's and
// chorus's modulation stands where it would; else none is made.
int64_t midi_synth_skip_to(MidiSynth& s, int64_t end, bool keep_effects_in_step);
int64_t midi_synth_frames(const MidiSynth& s);
// The level its output is mixed at (see sound_levels.h), as a factor.
float midi_synth_level(const MidiSynth& s);
SampleQueue& midi_synth_output(MidiSynth& s);

}  // namespace hollomer
