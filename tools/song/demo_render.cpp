// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_render.h"

#include <cstdio>
#include <filesystem>

#include "archive/archive_file.h"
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

// The scratch archive stores the song under this name, and song_size and load_song ask for it by
// the same one.
constexpr const char* song_entry = "HOLLOMER.FMT";

// A short write still closes the file, and a failed close counts as failure, since buffered bytes
// may be written out only then.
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
    if (!write_bytes(std::filesystem::path(dir.path()) / "HOLLOMER.BIN",
                     tool::serialize_archive({{{song_entry, request.fmt, 0}}}))) {
        error = "cannot make a scratch archive in " + dir.path();
        return false;
    }
    // Machine, run state and music are global, so they are reset before this run's archive handle
    // and options go into them.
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
    // -1 is the success value here; anything else takes the error branch.
    bool ok = music_init() == -1;
    if (ok) {
        const int last_slot = song_size(song_entry, 0);
        const int last_row = song_size(song_entry, 1);
        reserve_pattern_cells(run.pattern_cells, last_slot, last_row);
        load_song(song_entry);
        // As the intro does it: start the song, then one poll per drawn frame.
        music_seek(0, 0);
        // Ticks count from this reading, not from zero: with a start of 100 and 50 ticks asked
        // for, the loop ends after the frame in which the clock reaches 150. With 0 ticks nothing
        // is polled.
        const uint32_t start = clock_bios_ticks(pc().clock);
        while (clock_bios_ticks(pc().clock) - start < static_cast<uint32_t>(request.ticks)) {
            music_tick();
            wait_retrace();
        }
        music_silence();
        // The tail has no music_tick, only retraces until the clock has run on: 2.0 seconds are
        // 2,000,000 microseconds from here.
        const int64_t tail_end = pc().clock.now_us + static_cast<int64_t>(request.tail_seconds * 1e6);
        while (pc().clock.now_us < tail_end) wait_retrace();
    } else {
        error = "the emulated FM chip did not answer";
    }
    // Reached after a failed music_init too, so the session is finished and the archive closed
    // either way. Problems added here do not change the result, which tells only whether
    // music_init succeeded.
    finish_audio_session(*audio, problems);
    dos_close(run.archive);
    return ok;
}

}  // namespace hollomer
