#include "host/sound/sound_files.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/sound/sound_renderer.h"

namespace hollomer {
namespace {

std::string part_name(const std::string& path) { return path + ".part"; }

bool rename_into_place(const std::string& path, std::string& error) {
    if (std::rename(part_name(path).c_str(), path.c_str()) == 0) return true;
    error = "cannot rename " + part_name(path) + " to " + path + ": " + std::strerror(errno);
    return false;
}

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

struct WavFile {
    SNDFILE* file = nullptr;
    std::string path;
    bool ok = true;
    std::vector<int16_t> pcm;
};

WavFile* wav_open(const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(part_name(path).c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + part_name(path) + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    return new WavFile{file, path, true, {}};
}

bool wav_write(WavFile& wav, const float* frames, size_t count) {
    wav.pcm.resize(2 * count);
    for (size_t i = 0; i < 2 * count; ++i) wav.pcm[i] = to_pcm16(frames[i]);
    const auto wanted = static_cast<sf_count_t>(2 * count);
    if (sf_write_short(wav.file, wav.pcm.data(), wanted) != wanted) wav.ok = false;
    return wav.ok;
}

bool wav_close(WavFile* wav, std::string& error) {
    bool ok = wav->ok;
    if (sf_close(wav->file) != 0) ok = false;
    const std::string path = wav->path;
    delete wav;
    if (!ok) {
        error = "the WAV file " + path + " could not be written completely";
        std::remove(part_name(path).c_str());
        return false;
    }
    return rename_into_place(path, error);
}

std::vector<uint8_t> standard_midi_file(const MidiRecording& recording) {
    std::vector<uint8_t> track;
    // Tempo: 1,000,000 us per quarter note.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    put_be(track, 1000000, 3);
    int64_t last_tick = 0;
    for (const SoundEvent& e : recording.messages) {
        if (e.midi.empty()) continue;
        const int64_t tick = e.time_us / midi_file_us_per_tick;
        put_variable_length(track, static_cast<uint32_t>(tick - last_tick));
        last_tick = tick;
        const uint8_t status = e.midi[0];
        if (e.kind == SoundEventKind::midi_message && status >= 0x80 && status < 0xF0) {
            track.insert(track.end(), e.midi.begin(), e.midi.end());
        } else if (e.kind == SoundEventKind::midi_message && status == 0xF0) {
            track.push_back(0xF0);
            put_variable_length(track, static_cast<uint32_t>(e.midi.size() - 1));
            track.insert(track.end(), e.midi.begin() + 1, e.midi.end());
        } else {
            // System Reset, other system bytes and data bytes without a status cannot stand as
            // events of their own in a file; an escape sends them as they were.
            track.push_back(0xF7);
            put_variable_length(track, static_cast<uint32_t>(e.midi.size()));
            track.insert(track.end(), e.midi.begin(), e.midi.end());
        }
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    put_be(file, midi_file_ticks_per_quarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string& error) {
    std::FILE* f = std::fopen(part_name(path).c_str(), "wb");
    if (!f) {
        error = "cannot write " + part_name(path) + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        error = path + " could not be written completely";
        std::remove(part_name(path).c_str());
        return false;
    }
    return rename_into_place(path, error);
}

bool port_log_open(PortLog& log, const std::string& path, std::string& error) {
    log.path = path;
    log.file = std::fopen(part_name(path).c_str(), "w");
    if (!log.file) {
        error = "cannot write " + part_name(path) + ": " + std::strerror(errno);
        return false;
    }
    log.buffer.resize(1 << 20);
    std::setvbuf(log.file, log.buffer.data(), _IOFBF, log.buffer.size());
    return true;
}

void port_log_access(PortLog& log, int64_t time_us, bool is_out, uint16_t port, uint8_t value) {
    if (log.file)
        std::fprintf(log.file, "%lld %s %x %02x\n", static_cast<long long>(time_us),
                     is_out ? "out" : "in", unsigned{port}, unsigned{value});
}

bool port_log_close(PortLog& log, std::string& error) {
    if (!log.file) return true;
    bool ok = !std::ferror(log.file);
    if (std::fclose(log.file) != 0) ok = false;
    log.file = nullptr;
    if (!ok) {
        error = "the port log " + log.path + " could not be written completely";
        std::remove(part_name(log.path).c_str());
        return false;
    }
    return rename_into_place(log.path, error);
}

}  // namespace hollomer
