// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The song played the way the demo plays it: the song loader and sequencer of the demo on the
// emulated PC's sound hardware, a frame per vertical retrace (as with "-vsync3"), and the
// session's sound outputs (the FM chip through the same emulation and mix as a run, MIDI bytes
// as a Standard MIDI File).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hollomer {

struct DemoRenderRequest {
    std::vector<uint8_t> fmt;                 // the HOLLOMER.FMT bytes
    bool midi = false;                        // MPU-401 instead of the FM chip
    std::optional<std::string> wav;           // 48,000 Hz stereo WAV of the FM chip or the GM synth
    std::optional<std::string> midi_file;     // the MIDI bytes (with midi = true)
    std::optional<std::string> soundfont;     // for the WAV of a MIDI rendering
    int64_t ticks = 0;                        // timer ticks to play
    double tail_seconds = 2.0;                // then this long with the song silenced
};

// Returns false with error set when the run could not be made; problems the outputs met
// (a missing soundfont, a file not written) are added to problems.
bool render_with_demo_music(const DemoRenderRequest& request, std::string& error,
                            std::vector<std::string>& problems);

}  // namespace hollomer
