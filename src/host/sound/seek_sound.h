// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A seek's sound, in one record. A seek plays the run again from time 0 up to its target, in
// virtual time (it catches up); meanwhile every sound event is kept and nothing is heard or
// written. On arrival each renderer takes the kept events at once (sound_catch_up, which makes
// sound only for the last catch_up_settle_us, opl_chip_skip.h), the MIDI outputs take the set-up messages, and
// sound is heard and written again from there on.
//
// The heard time line (the WAV file's, the MIDI file's, the video's) does not start again with
// the run: it goes on from where the run was left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sound/opl_chip_skip.h"
#include "host/sound/sound_renderer.h"
#include "platform/sound_events.h"

namespace hollomer {

struct SeekSound {
    bool catching_up = false;
    int64_t heard_offset_us = 0;       // heard time minus run time, since the last arrival
    int64_t heard_until_us = 0;        // the heard time line where the run was last left
    std::vector<SoundEvent> events;    // every event of the catch-up, for the renderers
    std::vector<SoundEvent> set_up_midi;   // its MIDI set-up messages, for the MIDI file and port
    // The audio device's next renderer, made at the restart (the device is silent meanwhile)
    // and caught up on the demo thread at arrival.
    std::unique_ptr<SoundRenderer> device_renderer;
};

// The run's time line is left at left_at_us of run time: a catch-up begins. What the run made
// was heard unless it was itself a catch-up.
void seek_sound_leave(SeekSound& seek, int64_t left_at_us);

// An event of the catch-up: kept for the renderers when any renders, and for the MIDI outputs
// when any takes it and it sets a channel up (not a note).
void seek_sound_keep(SeekSound& seek, SoundEvent&& event, bool for_renderers, bool for_midi_outputs);

// The catch-up has arrived at run time now_us: the heard time line goes on from where it was
// left. The kept events stay for the caller to hand out.
void seek_sound_arrive(SeekSound& seek, int64_t now_us);

// The heard time of run time run_us.
inline int64_t seek_heard_time_us(const SeekSound& seek, int64_t run_us) { return run_us + seek.heard_offset_us; }

}  // namespace hollomer
