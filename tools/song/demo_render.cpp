// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_render.h"

#include <cstdio>
#include <filesystem>

#include "runtime/run_state.h"
#include "host/sound/audio_session.h"
#include "host/host_options.h"
#include "host/scratch_directory.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace hollomer {

namespace {

constexpr const char* song_entry = "HOLLOMER.FMT";

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An archive holding the song alone: header, one name record, one location record, the data.
std::vector<uint8_t> song_archive(const std::vector<uint8_t>& fmt) {
    std::vector<uint8_t> out = {'S', 'O', 'N', 'G', 0};
    put16(out, 1);
    for (char c : std::string("HOLLOMERFMT")) out.push_back(static_cast<uint8_t>(c));
    out.insert(out.end(), {0, 0, 0});
    put32(out, static_cast<uint32_t>(out.size() + 8));
    put32(out, static_cast<uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    return out;
}

bool write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool render_with_demo_music(const DemoRenderRequest& request, std::string& error,
                            std::vector<std::string>& problems) {
    const ScratchDirectory dir("hollomer-song");
    if (dir.path().empty()) {
        error = dir.error();
        return false;
    }
    if (!write_bytes(std::filesystem::path(dir.path()) / "HOLLOMER.BIN", song_archive(request.fmt))) {
        error = "cannot make a scratch archive in " + dir.path();
        return false;
    }
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    set_dos_directory(dir.path());
    RunState& run = run_state();
    if (!dos_open(run.archive, "HOLLOMER.BIN", error)) return false;

    HostOptions outputs;
    outputs.wav = request.wav;
    outputs.midi_file = request.midi_file;
    outputs.soundfont = request.soundfont;
    // The General MIDI synthesizer only when its sound is wanted.
    outputs.midi = request.midi && request.wav ? MidiOutput::synth : MidiOutput::none;
    SoundFiles files;
    if (!open_sound_files(outputs, files, error)) {
        dos_close(run.archive);
        return false;
    }
    AudioSessionPtr audio = start_audio_session(outputs, false, std::move(files), problems, error);
    if (!audio) {
        dos_close(run.archive);
        return false;
    }
    run.options.output_kind = request.midi ? MusicOutputKind::mpu401 : MusicOutputKind::fm_chip;
    run.options.output_port = request.midi ? 0x330 : 0x388;
    bool ok = music_init() == -1;
    if (ok) {
        const int last_slot = song_size(song_entry, 0);
        const int last_row = song_size(song_entry, 1);
        reserve_pattern_cells(run.pattern_cells, last_slot, last_row);
        load_song(song_entry);
        // As the intro does it: start the song, then one poll per drawn frame.
        music_seek(0, 0);
        const uint32_t start = clock_bios_ticks(pc().clock);
        while (clock_bios_ticks(pc().clock) - start < static_cast<uint32_t>(request.ticks)) {
            music_tick();
            wait_retrace();
        }
        music_silence();
        const int64_t tail_end = pc().clock.now_us + static_cast<int64_t>(request.tail_seconds * 1e6);
        while (pc().clock.now_us < tail_end) wait_retrace();
    } else {
        error = "the emulated FM chip did not answer";
    }
    finish_audio_session(*audio, problems);
    dos_close(run.archive);
    return ok;
}

}  // namespace hollomer
