// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound: what the emulated sound hardware makes, heard and written.
//
// The sound side of a session: puts the emulated sound hardware on the bus and sends what it
// makes to the audio device, the MIDI synthesizer or port, and the files asked for.
//
// The map. The emulated sound hardware (platform/sound_hardware.h) stamps every FM register
// write and every MIDI message with the emulated time of the run and hands it to deliver() in
// audio_session.cpp, which sends it on.
//
// Threads (four kinds; a run has three at most, as the resampler's runs only headless and the
// device's only in real time):
//   demo        the emulated PC and deliver(); writes the MIDI port (alsa_midi_port) and the
//               port log, keeps the MIDI file's messages, and catches the device's renderer up
//               after a seek.
//   WAV         wav_render_thread: the files' renderer, fed in order through a queue of steps
//               (events, level changes, seeks; handed over in batches). Writes the WAV and
//               hands the same frames to the listener (the video, a window's recording).
//   resampler   the WAV renderer's FM resampler, apart from it (a queue of chip blocks in,
//               48,000 Hz frames out; opl_renderer.cpp).
//   device      SDL's audio callback (realtime_audio): the device's renderer, fed through a
//               mutex-guarded vector the demo thread appends to.
// Renderers (SoundRenderer, up to three): the WAV's (on the WAV thread), the device's (on the
// callback) and, during a seek, the device's next one (SeekSound::device_renderer, on the demo
// thread). Each mixes at 48,000 Hz an FM source (OplRenderer: Nuked OPL3 or the MAME core at
// the chip's rate, the card's DC-blocking coupling, libsoxr) and a MIDI source (MidiSynth:
// FluidSynth), each started by its first event and mixed at its level (sound_levels.h).
// An event's way:
//   to the speaker    deliver -> realtime_audio_queue -> (callback) sound_apply at its emulated
//                     time, played at wall time + realtime_audio_lag_us, at the level set.
//   to the WAV        deliver -> wav_render_event -> (WAV thread) sound_apply, sound_take, the
//                     level from its own moment of the run on -> wav_write (16-bit).
//   to the MIDI file  deliver -> MidiRecording at heard time -> standard_midi_file at the end.
//   to the video      the WAV thread's frames -> the listener -> RunOutput::on_sound; the
//                     picture is placed by heard_time_us (the session).
// A seek (SeekSound in seek_sound.h): restart_audio_session leaves the time line (the WAV's
// renderer ends there, the device holds), every event is kept until audio_session_caught_up,
// where each renderer takes them at once through sound_catch_up.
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

// Emulated time has reached run_us (a retrace start): the listeners of the soundtrack (the
// video's, the recordings') hear it up to about there, also where the demo makes no sound.
void audio_session_time(AudioSession& session, int64_t run_us);

// A listener of the soundtrack from now on, for a recording started while the demo plays: a
// renderer of its own (started only then), caught up with the run's sound events so far (a
// session with a real-time front end keeps them), then given each as it comes, on a thread
// of its own. Its sound is the WAV file's from that moment, at the volume set.
struct SoundTap;
struct SoundTapDeleter {
    void operator()(SoundTap* tap) const;   // stops at once, the rest unheard
};
using SoundTapPtr = std::unique_ptr<SoundTap, SoundTapDeleter>;
SoundTapPtr start_sound_tap(AudioSession& session, SoundListener listener);
// The heard time of the tap's first frame (where a seek on its way arrives, once it has).
int64_t sound_tap_start_us(const SoundTap& tap);
// On the demo's thread: the tap hears nothing after now. Then finish_sound_tap (on any
// thread) waits until it has heard everything up to then.
void detach_sound_tap(AudioSession& session, SoundTap& tap);
void finish_sound_tap(SoundTap& tap);

// The program has ended: render the soundtrack to the end and complete the files. Returns
// false when a file could not be completed (its line is among the problems).
bool finish_audio_session(AudioSession& session, std::vector<std::string>& problems);

}  // namespace hollomer
