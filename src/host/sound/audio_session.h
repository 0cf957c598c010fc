// Sound: what the emulated sound hardware makes, heard and written.
//
// The sound side of a session: puts the emulated sound hardware on the bus and sends what it
// makes to the audio device, the MIDI synthesizer or port, and the files asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/output_file.h"

namespace hollomer {

struct AudioSession;
struct AudioSessionDeleter {
    void operator()(AudioSession* session) const;
};
using AudioSessionPtr = std::unique_ptr<AudioSession, AudioSessionDeleter>;

// The files the sound is written to (--wav, --midi-file, --port-log), each open as its .part
// file when asked for.
struct SoundFiles {
    OutputFile wav, midi_file, port_log;
};

// Opens them before the run; false with error set when one cannot be written.
bool open_sound_files(const HostOptions& options, SoundFiles& files, std::string& error);

// Call after reset_machine. real_time: play on an audio device. Problems that leave the demo
// playing (no audio device, no soundfont) go to notices, one line each, for the caller to
// show; a file that cannot be written is an error (nullptr, error set).
AudioSessionPtr start_audio_session(const HostOptions& options, bool real_time, SoundFiles files,
                                    std::vector<std::string>& notices, std::string& error);

// The program has ended: render the soundtrack to the end and complete the files. Returns
// false when a file could not be completed (its line is among the problems).
bool finish_audio_session(AudioSession& session, std::vector<std::string>& problems);

}  // namespace hollomer
