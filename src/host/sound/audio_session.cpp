#include "host/sound/audio_session.h"

#include <utility>

#include "host/sound/alsa_midi_port.h"
#include "host/sound/midi_synth.h"
#include "host/sound/realtime_audio.h"
#include "host/sound/sound_files.h"
#include "host/sound/sound_renderer.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"

namespace hollomer {

struct AudioSession {
    std::shared_ptr<SoundHardware> hardware;
    RealtimeAudioPtr realtime;
    AlsaMidiPortPtr midi_port;
    std::unique_ptr<SoundRenderer> wav_renderer;
    WavFile* wav = nullptr;
    std::string wav_path;
    std::vector<float> wav_frames;
    std::optional<MidiRecording> midi_recording;
    OutputFile midi_file;
    PortLog port_log;
    std::vector<std::string> problems;
};

namespace {

constexpr size_t wav_chunk_frames = 4096;

void write_ready_wav(AudioSession& s) {
    while (sound_ready_frames(*s.wav_renderer) > 0) {
        size_t got = sound_take(*s.wav_renderer, s.wav_frames.data(), wav_chunk_frames);
        if (got == 0) break;
        wav_write(*s.wav, s.wav_frames.data(), got);
    }
}

void deliver(AudioSession& s, SoundEvent&& event) {
    const bool midi = event.kind != SoundEventKind::opl_register;
    if (midi && s.midi_recording) s.midi_recording->messages.push_back(event);
    if (midi && s.midi_port && event.kind == SoundEventKind::midi_message) alsa_midi_send(*s.midi_port, event.midi);
    if (s.wav_renderer) {
        sound_apply(*s.wav_renderer, event);
        write_ready_wav(s);
    }
    if (s.realtime) realtime_audio_queue(*s.realtime, event);
}

}  // namespace

void AudioSessionDeleter::operator()(AudioSession* s) const {
    if (s->hardware) {
        s->hardware->sink = nullptr;
        s->hardware->on_access = nullptr;
    }
    // Files that finish_audio_session did not complete are left unfinished: their .part files
    // go with them.
    if (s->wav) wav_discard(s->wav);
    delete s;
}

bool open_sound_files(const HostOptions& options, SoundFiles& files, std::string& error) {
    return (!options.wav || files.wav.open(*options.wav, error)) &&
           (!options.midi_file || files.midi_file.open(*options.midi_file, error)) &&
           (!options.port_log || files.port_log.open(*options.port_log, error));
}

AudioSessionPtr start_audio_session(const HostOptions& options, bool real_time, SoundFiles files,
                                    std::vector<std::string>& notices, std::string& error) {
    AudioSessionPtr s(new AudioSession);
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
    if (real_time) {
        std::string why;
        s->realtime = open_realtime_audio(soundfont, options.opl == "fast", pc().clock.wall_start, why);
        if (!s->realtime) notices.push_back("no audio device (" + why + "); playing silently");
    }
    if (files.wav.is_open()) {
        s->wav = wav_open(std::move(files.wav), error);
        if (!s->wav) return nullptr;
        s->wav_renderer = std::make_unique<SoundRenderer>();
        s->wav_renderer->soundfont = soundfont;
        s->wav_renderer->fast_opl = options.opl == "fast";
        s->wav_frames.resize(2 * wav_chunk_frames);
    }
    if (files.midi_file.is_open()) {
        s->midi_recording.emplace();
        s->midi_file = std::move(files.midi_file);
    }
    if (files.port_log.is_open()) {
        port_log_open(s->port_log, std::move(files.port_log));
        s->hardware->on_access = [log = &s->port_log](int64_t t, bool out, uint16_t port, uint8_t v) {
            port_log_access(*log, t, out, port, v);
        };
    }
    s->hardware->sink = [session = s.get()](SoundEvent&& event) { deliver(*session, std::move(event)); };
    attach_sound_hardware(s->hardware);
    return s;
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
    if (s.wav_renderer) {
        sound_advance(*s.wav_renderer, pc().clock.now_us);
        sound_finish(*s.wav_renderer);
        write_ready_wav(s);
        for (auto& p : s.wav_renderer->problems) problems.push_back(p);
        WavFile* wav = std::exchange(s.wav, nullptr);
        if (!wav_close(wav, error)) failed();
    }
    if (s.midi_recording && !write_output_bytes(s.midi_file, standard_midi_file(*s.midi_recording), error))
        failed();
    if (s.port_log.file && !port_log_close(s.port_log, error)) failed();
    return complete;
}

}  // namespace hollomer
