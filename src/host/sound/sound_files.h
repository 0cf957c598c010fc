// The sound outputs written to files: the soundtrack as WAV, the MPU-401's bytes as a Standard
// MIDI File, and the port log. Each is written under a temporary name ("FILE.part") and renamed
// to its own name when complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound_events.h"

namespace hollomer {

// WAV, 48,000 Hz, stereo, 16-bit, through libsndfile.
struct WavFile;
WavFile* wav_open(const std::string& path, std::string& error);
bool wav_write(WavFile& wav, const float* frames, size_t count);
// Closes; renames into place when everything was written. Returns false (error set) otherwise.
bool wav_close(WavFile* wav, std::string& error);

// The MIDI bytes with their times, kept until the end and then written as a format 0 Standard
// MIDI File: 10,000 ticks per quarter note at 1,000,000 us per quarter (a tick is 100 us).
struct MidiRecording {
    std::vector<SoundEvent> messages;
};
inline constexpr int midi_file_ticks_per_quarter = 10000;
inline constexpr int64_t midi_file_us_per_tick = 100;
std::vector<uint8_t> standard_midi_file(const MidiRecording& recording);
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string& error);

// "MICROSECONDS in|out PORT VALUE", one line per access.
struct PortLog {
    std::FILE* file = nullptr;
    std::string path;
    std::vector<char> buffer;
};
bool port_log_open(PortLog& log, const std::string& path, std::string& error);
void port_log_access(PortLog& log, int64_t time_us, bool is_out, uint16_t port, uint8_t value);
bool port_log_close(PortLog& log, std::string& error);

}  // namespace hollomer
