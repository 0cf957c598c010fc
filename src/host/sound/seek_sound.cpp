// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/seek_sound.h"

#include <utility>

namespace hollomer {
namespace {

// A message that sets a MIDI channel up rather than playing a note: what a synthesizer must
// have had for the notes after a seek to sound as in an unbroken run.
bool sets_up(const SoundEvent& e) {
    if (e.kind != SoundEventKind::midi_message || e.midi.empty()) return true;
    const uint8_t kind = e.midi[0] & 0xF0;
    return kind != 0x80 && kind != 0x90 && kind != 0xA0;
}

}  // namespace

void seek_sound_leave(SeekSound& seek, int64_t left_at_us) {
    if (!seek.catching_up) seek.heard_until_us = seek_heard_time_us(seek, left_at_us);
    seek.events.clear();
    seek.set_up_midi.clear();
    seek.catching_up = true;
}

void seek_sound_keep(SeekSound& seek, SoundEvent&& event, bool for_renderers, bool for_midi_outputs) {
    const bool midi = event.kind != SoundEventKind::opl_register;
    if (midi && for_midi_outputs && sets_up(event)) seek.set_up_midi.push_back(event);
    if (for_renderers) seek.events.push_back(std::move(event));
}

void seek_sound_arrive(SeekSound& seek, int64_t now_us) {
    seek.catching_up = false;
    seek.heard_offset_us = seek.heard_until_us - now_us;
}

}  // namespace hollomer
