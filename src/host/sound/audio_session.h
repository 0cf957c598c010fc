// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound: what the emulated sound hardware makes, heard and written.
//
// The sound side of a session: puts the emulated sound hardware on the bus and sends what it
// makes to the audio device, the MIDI synthesizer or port, and the files asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
//
// listener, when set, hears the soundtrack as the WAV file gets it (interleaved stereo floats
// at 48,000 Hz, in order; on a thread of its own), whether or not there is a WAV file.
using SoundListener = std::function<void(const float* frames, size_t count)>;
AudioSessionPtr start_audio_session(const HostOptions& options, bool real_time, SoundFiles files,
                                    std::vector<std::string>& notices, std::string& error,
                                    SoundListener listener = nullptr);

// The time on the heard time line (the WAV file's: it goes on across seeks) of the run's
// emulated time run_us.
int64_t heard_time_us(const AudioSession& session, int64_t run_us);

// Where problems met later go (the audio device, opened at the first sound, that will not
// open), one line each.
void set_audio_notice(AudioSession& session, std::function<void(const std::string&)> notice);

// The sound's level from this moment of the run on: a gain as volume_gain (host/viewer/viewer.h)
// gives it for a --volume.
void set_audio_gain(AudioSession& session, float gain);

// The audio device stops and goes on where it stopped (the demo's time stands still).
void set_audio_paused(AudioSession& session, bool paused);

// A seek: the run starts again from time 0 (call after reset_machine; the hardware is put back
// on the bus at power-on). What was heard ends at left_at_us of the run so far. Until
// audio_session_caught_up every event is kept and nothing is heard or written (the MIDI
// set-up messages go to the MIDI file and port on arrival).
void restart_audio_session(AudioSession& session, int64_t left_at_us);

// The seek has arrived at emulated time now_us (the clock runs from there): the kept events
// are rendered up to here (sound_catch_up), and sound is heard and written again from now on.
void audio_session_caught_up(AudioSession& session, int64_t now_us);

// The program has ended: render the soundtrack to the end and complete the files. Returns
// false when a file could not be completed (its line is among the problems).
bool finish_audio_session(AudioSession& session, std::vector<std::string>& problems);

}  // namespace hollomer
