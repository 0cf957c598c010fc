// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/audio_session.h"

#include <cmath>
#include <utility>

#include "host/sound/alsa_midi_port.h"
#include "host/sound/midi_synth.h"
#include "host/sound/opl_chip_skip.h"
#include "host/sound/realtime_audio.h"
#include "host/sound/seek_sound.h"
#include "host/sound/sound_files.h"
#include "host/sound/sound_renderer.h"
#include "host/sound/wav_render_thread.h"
#include "host/viewer/viewer.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"

namespace hollomer {

struct SoundTap {
    WavRenderThreadPtr thread;
    int64_t start_us = 0;                  // heard time of its first frame
    bool waiting_for_seek = false;         // started while a seek catches up
    int64_t end_us = 0;                    // where it was detached
    bool heard = true;
};

struct AudioSession {
    std::shared_ptr<SoundHardware> hardware;
    // The audio device is opened at the first sound the demo makes (a run without music opens
    // none); what went wrong then goes to `notice`.
    bool real_time = false;
    bool realtime_tried = false;
    std::function<void(const std::string&)> notice;
    std::optional<std::string> soundfont;
    bool fast_opl = false;
    RealtimeAudioPtr realtime;
    SeekSound seek;                        // a seek's catch-up and the heard time line
    float gain = 1.0f;
    AlsaMidiPortPtr midi_port;
    WavFile* wav = nullptr;
    WavRenderThreadPtr wav_render;         // joined before wav is closed
    bool wav_listened = false;             // someone hears the WAV's sound as it comes
    // Every event of the run since it started (again, for a seek), for taps started later;
    // kept where a recording may start.
    bool keep_run_events = false;
    std::vector<SoundEvent> run_events;
    std::vector<SoundTap*> taps;
    std::optional<MidiRecording> midi_recording;
    OutputFile midi_file;
    PortLog port_log;
    std::vector<std::string> problems;
};

namespace {

std::unique_ptr<SoundRenderer> make_renderer(const AudioSession& s, bool low_latency) {
    auto r = std::make_unique<SoundRenderer>();
    r->soundfont = s.soundfont;
    r->fast_opl = s.fast_opl;
    r->low_latency = low_latency;
    return r;
}

// A seek begins while the device plays: it is silent until the seek arrives, when its next
// renderer takes over.
void hold_device(AudioSession& s) {
    realtime_audio_hold(*s.realtime);
    s.seek.device_renderer = make_renderer(s, true);
}

void open_device(AudioSession& s) {
    s.realtime_tried = true;
    std::string why;
    s.realtime = open_realtime_audio(s.soundfont, s.fast_opl, pc().clock.wall_start, why);
    if (!s.realtime && s.notice) s.notice("no audio device (" + why + "); playing silently");
    if (s.realtime) realtime_audio_set_gain(*s.realtime, s.gain);
    // Opened by a seek's first sound (--start): silent until it arrives, as a seek later is.
    if (s.realtime && s.seek.catching_up) hold_device(s);
}

void deliver(AudioSession& s, SoundEvent&& event) {
    const bool midi = event.kind != SoundEventKind::opl_register;
    if (s.real_time && !s.realtime_tried) open_device(s);
    if (s.keep_run_events) s.run_events.push_back(event);
    if (!s.seek.catching_up)
        for (SoundTap* tap : s.taps) wav_render_event(*tap->thread, SoundEvent(event));
    if (s.seek.catching_up) {
        // Every event reaches the renderers, so that what sounds after the seek is what an
        // unbroken run would sound; nothing of it is heard or written.
        seek_sound_keep(s.seek, std::move(event), s.wav_render || s.seek.device_renderer,
                        s.midi_recording || s.midi_port);
        return;
    }
    if (midi && s.midi_recording) {
        s.midi_recording->messages.push_back(event);
        s.midi_recording->messages.back().time_us = seek_heard_time_us(s.seek, event.time_us);
    }
    if (midi && s.midi_port && event.kind == SoundEventKind::midi_message) alsa_midi_send(*s.midi_port, event.midi);
    if (s.realtime) realtime_audio_queue(*s.realtime, event);
    if (s.wav_render) wav_render_event(*s.wav_render, std::move(event));
}

}  // namespace

void AudioSessionDeleter::operator()(AudioSession* s) const {
    if (s->hardware) {
        s->hardware->sink = nullptr;
        s->hardware->on_access = nullptr;
    }
    // Files that finish_audio_session did not complete are left unfinished: their .part files
    // go with them.
    s->wav_render.reset();
    if (s->wav) wav_discard(s->wav);
    delete s;
}

bool open_sound_files(const HostOptions& options, SoundFiles& files, std::string& error) {
    return (!options.wav || files.wav.open(*options.wav, error)) &&
           (!options.midi_file || files.midi_file.open(*options.midi_file, error)) &&
           (!options.port_log || files.port_log.open(*options.port_log, error));
}

AudioSessionPtr start_audio_session(const HostOptions& options, bool real_time, SoundFiles files,
                                    std::vector<std::string>& notices, std::string& error,
                                    SoundListener listener) {
    AudioSessionPtr s(new AudioSession);
    s->real_time = real_time;
    s->keep_run_events = real_time;
    s->wav_listened = listener != nullptr;
    s->fast_opl = options.opl == "fast";
    s->gain = volume_gain(options.volume);
    s->hardware = std::make_shared<SoundHardware>();
    s->hardware->config.sb_base = options.sb_base;
    s->hardware->config.mpu_base = options.mpu_base;

    std::optional<std::string> soundfont;
    if (options.midi == MidiOutput::synth) {
        soundfont = find_soundfont(options.soundfont);
        if (!soundfont)
            notices.push_back((options.soundfont ? "cannot read the soundfont " + *options.soundfont
                                                 : std::string("no General MIDI soundfont found (install "
                                                               "timgm6mb-soundfont or give --soundfont=FILE)")) +
                              "; MIDI plays silently");
    }
    if (options.midi == MidiOutput::port && real_time) {
        std::string why;
        s->midi_port = open_alsa_midi_port(options.midi_port, why);
        if (!s->midi_port) notices.push_back(why + "; MIDI plays silently");
    }
    s->soundfont = soundfont;
    if (files.wav.is_open()) {
        s->wav = wav_open(std::move(files.wav), error);
        if (!s->wav) return nullptr;
    }
    if (s->wav || listener)
        s->wav_render =
            start_wav_render_thread({soundfont, s->fast_opl, s->gain, std::move(listener), !real_time}, s->wav);
    if (files.midi_file.is_open()) {
        s->midi_recording.emplace();
        s->midi_file = std::move(files.midi_file);
    }
    if (files.port_log.is_open()) {
        port_log_open(s->port_log, std::move(files.port_log));
        s->hardware->on_access = [session = s.get()](int64_t t, bool out, uint16_t port, uint8_t v) {
            if (!session->seek.catching_up) port_log_access(session->port_log, t, out, port, v);
        };
    }
    s->hardware->sink = [session = s.get()](SoundEvent&& event) { deliver(*session, std::move(event)); };
    attach_sound_hardware(s->hardware);
    return s;
}

void set_audio_notice(AudioSession& s, std::function<void(const std::string&)> notice) {
    s.notice = std::move(notice);
}

void set_audio_gain(AudioSession& s, float gain) {
    // The WAV takes the new level from this moment of the run on, wherever its renderer is.
    s.gain = gain;
    if (s.wav_render) wav_render_gain(*s.wav_render, gain, pc().clock.now_us);
    for (SoundTap* tap : s.taps) wav_render_gain(*tap->thread, gain, pc().clock.now_us);
    if (s.realtime) realtime_audio_set_gain(*s.realtime, gain);
}

void set_audio_paused(AudioSession& s, bool paused) {
    if (s.realtime) realtime_audio_set_paused(*s.realtime, paused, pc().clock.wall_start);
}

void restart_audio_session(AudioSession& s, int64_t left_at_us) {
    // What was heard ends at left_at_us: the WAV gets every frame before it and no more.
    if (s.wav_render) wav_render_restart(*s.wav_render, left_at_us, !s.seek.catching_up);
    for (SoundTap* tap : s.taps) wav_render_restart(*tap->thread, left_at_us, !s.seek.catching_up);
    s.run_events.clear();
    seek_sound_leave(s.seek, left_at_us);
    if (s.realtime) hold_device(s);
    // Notes sounding on a synthesizer behind the port would hang: all off, on every channel.
    if (s.midi_port)
        for (uint8_t channel = 0; channel < 16; ++channel)
            alsa_midi_send(*s.midi_port, {static_cast<uint8_t>(0xB0 | channel), 123, 0});
    const SoundHardwareConfig config = s.hardware->config;
    auto sink = std::move(s.hardware->sink);
    auto on_access = std::move(s.hardware->on_access);
    *s.hardware = SoundHardware{};
    s.hardware->config = config;
    s.hardware->sink = std::move(sink);
    s.hardware->on_access = std::move(on_access);
    attach_sound_hardware(s.hardware);
}

void audio_session_caught_up(AudioSession& s, int64_t now_us) {
    SeekSound& seek = s.seek;
    if (!seek.catching_up) return;
    seek_sound_arrive(seek, now_us);
    if (s.wav_render)
        wav_render_caught_up(*s.wav_render, seek.device_renderer ? seek.events : std::move(seek.events), now_us,
                             catch_up_settle_us);
    for (SoundTap* tap : s.taps) {
        wav_render_caught_up(*tap->thread, s.run_events, now_us, catch_up_settle_us);
        if (std::exchange(tap->waiting_for_seek, false)) tap->start_us = heard_time_us(s, now_us);
    }
    for (auto& e : seek.set_up_midi) {
        if (s.midi_port && e.kind == SoundEventKind::midi_message) alsa_midi_send(*s.midi_port, e.midi);
        if (s.midi_recording) {
            s.midi_recording->messages.push_back(std::move(e));
            s.midi_recording->messages.back().time_us = seek.heard_until_us;
        }
    }
    seek.set_up_midi.clear();
    if (s.realtime && seek.device_renderer) {
        // The renderer is caught up to now_us; the device plays emulated time now_us - lag
        // from now on and takes its sound up from there.
        sound_catch_up(*seek.device_renderer, seek.events, now_us, catch_up_settle_us);
        sound_skip_output(*seek.device_renderer, output_frame_at(now_us - realtime_audio_lag_us));
        realtime_audio_restart(*s.realtime, std::move(seek.device_renderer), pc().clock.wall_start);
    }
    seek.device_renderer.reset();
    seek.events.clear();
}

int64_t heard_time_us(const AudioSession& s, int64_t run_us) { return seek_heard_time_us(s.seek, run_us); }

void audio_session_time(AudioSession& s, int64_t run_us) {
    if (s.seek.catching_up) return;
    if (s.wav_render && s.wav_listened) wav_render_advance(*s.wav_render, run_us);
    for (SoundTap* tap : s.taps) wav_render_advance(*tap->thread, run_us);
}

void SoundTapDeleter::operator()(SoundTap* tap) const { delete tap; }

SoundTapPtr start_sound_tap(AudioSession& s, SoundListener listener) {
    SoundTapPtr tap(new SoundTap);
    tap->thread = start_wav_render_thread({s.soundfont, s.fast_opl, s.gain, std::move(listener), false}, nullptr);
    const int64_t now = pc().clock.now_us;
    // A seek on its way: the tap is caught up where it arrives, with the others.
    tap->waiting_for_seek = s.seek.catching_up;
    if (!s.seek.catching_up) {
        wav_render_caught_up(*tap->thread, s.run_events, now, catch_up_settle_us);
        tap->start_us = heard_time_us(s, now);
    }
    s.taps.push_back(tap.get());
    return tap;
}

int64_t sound_tap_start_us(const SoundTap& tap) { return tap.start_us; }

void detach_sound_tap(AudioSession& s, SoundTap& tap) {
    std::erase(s.taps, &tap);
    tap.end_us = pc().clock.now_us;
    tap.heard = !s.seek.catching_up;
}

void finish_sound_tap(SoundTap& tap) {
    std::vector<std::string> problems;   // said by the session's own renderers already
    wav_render_finish(*tap.thread, tap.end_us, tap.heard, problems);
}

bool finish_audio_session(AudioSession& s, std::vector<std::string>& problems) {
    s.hardware->sink = nullptr;
    s.hardware->on_access = nullptr;
    if (s.realtime)
        for (auto& p : close_realtime_audio(*s.realtime)) problems.push_back(p);
    s.realtime.reset();
    s.midi_port.reset();
    std::string error;
    bool complete = true;
    auto failed = [&] {
        problems.push_back(error);
        complete = false;
    };
    if (s.wav_render) {
        // A seek that never arrived has heard nothing since it began.
        wav_render_finish(*s.wav_render, pc().clock.now_us, !s.seek.catching_up, problems);
        s.wav_render.reset();
    }
    if (s.wav) {
        WavFile* wav = std::exchange(s.wav, nullptr);
        if (!wav_close(wav, error)) failed();
    }
    if (s.midi_recording)
        s.midi_recording->end_us = s.seek.catching_up ? s.seek.heard_until_us : heard_time_us(s, pc().clock.now_us);
    if (s.midi_recording && !write_output_bytes(s.midi_file, standard_midi_file(*s.midi_recording), error))
        failed();
    if (s.port_log.file && !port_log_close(s.port_log, error)) failed();
    return complete;
}

}  // namespace hollomer
