// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song (HOLLOMER.FMT): sized, loaded into the pattern cells and played by the sequencer on
// the FM chip or the MPU-401 for a minute of emulated time, loops included.
#include "fuzz_support.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "runtime/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    if (size < 1) return 0;
    fuzz::open_entry("HOLLOMER.FMT", data + 1, size - 1);
    RunState& run = run_state();
    const bool midi = data[0] & 1;
    run.options.music_device = midi ? MusicDevice::mpu401 : MusicDevice::adlib;
    run.options.output_kind = midi ? MusicOutputKind::mpu401 : MusicOutputKind::fm_chip;
    run.options.output_port = midi ? 0x330 : 0x388;
    fuzz::tolerating_program_end([&] {
        if (music_init() != -1) return;
        reserve_pattern_cells(run.pattern_cells, song_size("HOLLOMER.FMT", 0), song_size("HOLLOMER.FMT", 1));
        load_song("HOLLOMER.FMT");
        music_seek(0, 0);
        // The clock goes straight to each retrace: spinning on the status port as the scenes
        // do would only cost time here.
        for (int retrace = 0; retrace < 4200; ++retrace) {
            music_tick();
            clock_wait_retrace(pc().clock);
        }
        music_silence();
    });
    return 0;
}
