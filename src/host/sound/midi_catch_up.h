// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A General MIDI synthesizer's part in a seek's catch-up, host-neutral (the native renderer and
// the browser's MIDI stream both use it): until the moment where sound starts, the synthesizer
// takes every message but the notes, which are only remembered; there the notes still held
// are struck.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace hollomer {

// FluidSynth's own block: sound starts on a block's boundary, counted from the synthesizer's
// first frame.
inline constexpr int64_t midi_synth_block_frames = 64;

struct MidiHeldNotes {
    std::map<std::pair<int, int>, uint8_t> notes;   // (channel, key) -> velocity
};

// A message before sound starts: a note is remembered (or forgotten) and false returned; any
// other message is for the synthesizer (true). All notes off, all sound off and a System
// Reset forget the notes they end.
bool midi_hold_message(MidiHeldNotes& held, const std::vector<uint8_t>& message);

// The note-on messages that strike the notes still held, where sound starts.
std::vector<std::vector<uint8_t>> midi_held_note_ons(const MidiHeldNotes& held);

}  // namespace hollomer
