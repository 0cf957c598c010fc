// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound outputs written to files: the soundtrack as WAV, the MPU-401's bytes as a Standard
// MIDI File, and the port log. Each is written into an output opened before the run (its
// "FILE.part", see host/output_file.h) and renamed to its own name when complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "platform/sound_events.h"

namespace hollomer {

// WAV, 48,000 Hz, stereo, 16-bit, through libsndfile.
struct WavFile;
WavFile* wav_open(OutputFile out, std::string& error);
bool wav_write(WavFile& wav, const float* frames, size_t count);
// Closes; renames into place when everything was written. Returns false (error set) otherwise.
bool wav_close(WavFile* wav, std::string& error);
// Closes and removes the unfinished file.
void wav_discard(WavFile* wav);

// The MIDI bytes with their times, kept until the end and then written as a format 0 Standard
// MIDI File: 10,000 ticks per quarter note at 1,000,000 us per quarter (a tick is 100 us). The
// file holds what a General MIDI synthesizer makes of the bytes in a form every player reads:
// the channel messages and system exclusive messages as they are, a System Reset as the
// General MIDI System On message (F0 7E 7F 09 01 F7, which resets a General MIDI synthesizer
// the same way), and nothing of the bytes a synthesizer does nothing with (a data byte with
// no status, the other system messages). The wire bytes themselves are the port log's.
struct MidiRecording {
    std::vector<SoundEvent> messages;
    int64_t end_us = 0;            // the track ends here (the run's end), or at its last message
};
inline constexpr int midi_file_ticks_per_quarter = 10000;
inline constexpr int64_t midi_file_us_per_tick = 100;
std::vector<uint8_t> standard_midi_file(const MidiRecording& recording);

// "MICROSECONDS in|out PORT VALUE", one line per access.
struct PortLog {
    std::vector<char> buffer;      // outlives the file's stream
    OutputFile out;
    std::FILE* file = nullptr;     // out's stream while the log is open
};
void port_log_open(PortLog& log, OutputFile out);
void port_log_access(PortLog& log, int64_t time_us, bool is_out, uint16_t port, uint8_t value);
bool port_log_close(PortLog& log, std::string& error);

}  // namespace hollomer
