// Sound: what the emulated sound hardware makes, heard and written.
//
// The sound side of a session: puts the emulated sound hardware on the bus and sends what it
// makes to the audio device, the MIDI synthesizer or port, and the files asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host_options.h"

namespace hollomer {

struct AudioSession;
struct AudioSessionDeleter {
    void operator()(AudioSession* session) const;
};
using AudioSessionPtr = std::unique_ptr<AudioSession, AudioSessionDeleter>;

// Call after reset_machine. real_time: play on an audio device. Problems that leave the demo
// playing (no audio device, no soundfont) go to notices, one line each, for the caller to
// show; a file that cannot be written is an error (nullptr, error set).
AudioSessionPtr start_audio_session(const HostOptions& options, bool real_time,
                                    std::vector<std::string>& notices, std::string& error);

// The program has ended: render the soundtrack to the end and complete the files.
void finish_audio_session(AudioSession& session, std::vector<std::string>& problems);

}  // namespace hollomer
