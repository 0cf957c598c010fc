// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/midi_catch_up.h"

namespace hollomer {

// Splits a seek's unheard messages in two: notes go into a map by channel and key, everything else
// goes back to the caller, and what the map still holds at the end becomes note-ons.
bool midi_hold_message(MidiHeldNotes& held, const std::vector<uint8_t>& m) {
    const uint8_t kind = m.empty() ? 0 : m[0] & 0xF0;
    const int channel = m.empty() ? 0 : m[0] & 0x0F;
    if ((kind == 0x80 || kind == 0x90) && m.size() >= 3) {
        // Velocity 0 ends a note, so 90 3C 00 erases key 60 on channel 0.
        if (kind == 0x90 && m[2] > 0) held.notes[{channel, m[1]}] = m[2];
        else held.notes.erase({channel, m[1]});
        return false;
    }
    // Key pressure bends a note that is not sounding yet, so it is dropped.
    if (kind == 0xA0) return false;
    // All notes off, all sound off, System Reset: nothing is held any more.
    if ((kind == 0xB0 && m.size() >= 2 && (m[1] == 120 || m[1] == 123)) || (!m.empty() && m[0] == 0xFF))
        std::erase_if(held.notes, [&](const auto& entry) { return m[0] == 0xFF || entry.first.first == channel; });
    return true;
}

std::vector<std::vector<uint8_t>> midi_held_note_ons(const MidiHeldNotes& held) {
    std::vector<std::vector<uint8_t>> ons;
    for (const auto& [note, velocity] : held.notes)
        ons.push_back({static_cast<uint8_t>(0x90 | note.first), static_cast<uint8_t>(note.second), velocity});
    return ons;
}

}  // namespace hollomer
