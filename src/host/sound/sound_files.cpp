// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/sound_files.h"

#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <span>
#include <vector>

#include "host/sound/sound_renderer.h"

namespace hollomer {
namespace {

// Seven bits to a byte, highest group first, with the top bit set on every byte but the last. The
// groups are collected from the low end and pushed in reverse: 10,000 gives 0x10 and 0xCE, written
// as CE 10. Five bytes hold any 32-bit value.
void put_variable_length(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(bytes[--n]);
}

void put_be(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Samples are converted into pcm and written when it is full: a few large writes, not one for
// every few frames the sound sources make between two events.
constexpr size_t wav_block_samples = 1 << 16;

struct WavFile {
    OutputFile out;
    SNDFILE* file = nullptr;
    bool ok = true;
    std::vector<int16_t> pcm = std::vector<int16_t>(wav_block_samples);
    size_t held = 0;                      // samples of pcm not yet written
};

namespace {

void write_held(WavFile& wav) {
    const auto wanted = static_cast<sf_count_t>(wav.held);
    if (wanted > 0 && sf_write_short(wav.file, wav.pcm.data(), wanted) != wanted) wav.ok = false;
    // Back to 0 even after a failed write, so that wav_write has room again and its loop ends; the
    // failure stays in ok.
    wav.held = 0;
}

}  // namespace

WavFile* wav_open(OutputFile out, std::string& error) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile writes through the .part file's descriptor and leaves closing it to us.
    std::fflush(out.file());
    SNDFILE* file = sf_open_fd(::fileno(out.file()), SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        error = "cannot write " + out.name() + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    auto* wav = new WavFile;
    wav->out = std::move(out);
    wav->file = file;
    return wav;
}

bool wav_write(WavFile& wav, const float* frames, size_t count) {
    size_t samples = 2 * count;
    while (samples > 0) {
        const size_t n = std::min(samples, wav.pcm.size() - wav.held);
        to_pcm16(frames, wav.pcm.data() + wav.held, n);
        wav.held += n;
        frames += n;
        samples -= n;
        if (wav.held == wav.pcm.size()) write_held(wav);
    }
    return wav.ok;
}

// The remaining samples must go out before sf_close, which completes the WAV header, and both
// before commit, which is told whether they worked. wav is freed on either outcome.
bool wav_close(WavFile* wav, std::string& error) {
    write_held(*wav);
    bool ok = wav->ok;
    if (sf_close(wav->file) != 0) ok = false;
    ok = wav->out.commit(ok, error);
    delete wav;
    return ok;
}

void wav_discard(WavFile* wav) {
    sf_close(wav->file);
    wav->out.discard();
    delete wav;
}

namespace {

constexpr uint8_t general_midi_system_on[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// The message as a Standard MIDI File event carries it (status first; a system exclusive one
// whole), or nothing.
std::span<const uint8_t> as_file_event(const SoundEvent& e) {
    if (e.kind != SoundEventKind::midi_message || e.midi.empty()) return {};
    const uint8_t status = e.midi[0];
    if (status >= 0x80 && status < 0xF0) return e.midi;
    if (status == 0xF0) return e.midi;
    if (status == 0xFF) return general_midi_system_on;
    return {};
}

}  // namespace

std::vector<uint8_t> standard_midi_file(const MidiRecording& recording) {
    std::vector<uint8_t> track;
    // Tempo: 1,000,000 us per quarter note.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    put_be(track, 1000000, 3);
    int64_t last_tick = 0;
    auto put_delta = [&](int64_t tick) {
        put_variable_length(track, static_cast<uint32_t>(std::max(tick, last_tick) - last_tick));
        last_tick = std::max(tick, last_tick);
    };
    for (const SoundEvent& e : recording.messages) {
        const std::span<const uint8_t> event = as_file_event(e);
        if (event.empty()) continue;
        put_delta(e.time_us / midi_file_us_per_tick);
        if (event[0] == 0xF0) {
            track.push_back(0xF0);
            put_variable_length(track, static_cast<uint32_t>(event.size() - 1));
            track.insert(track.end(), event.begin() + 1, event.end());
        } else {
            track.insert(track.end(), event.begin(), event.end());
        }
    }
    // End of track where the run ended: a player plays the whole run, the silence after the
    // last note too.
    put_delta(recording.end_us / midi_file_us_per_tick);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    put_be(file, midi_file_ticks_per_quarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

void port_log_open(PortLog& log, OutputFile out) {
    log.buffer.resize(1 << 20);
    log.out = std::move(out);
    log.file = log.out.file();
    // setvbuf has to come before any other operation on the stream, and buffer must keep its
    // storage for as long as the stream uses it.
    std::setvbuf(log.file, log.buffer.data(), _IOFBF, log.buffer.size());
}

void port_log_access(PortLog& log, int64_t time_us, bool is_out, uint16_t port, uint8_t value) {
    if (log.file)
        std::fprintf(log.file, "%lld %s %x %02x\n", static_cast<long long>(time_us),
                     is_out ? "out" : "in", unsigned{port}, unsigned{value});
}

bool port_log_close(PortLog& log, std::string& error) {
    if (!log.file) return true;
    // Cleared so that later accesses and a second close do nothing.
    log.file = nullptr;
    return log.out.commit(true, error);
}

}  // namespace hollomer
