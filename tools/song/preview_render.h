// A stand-alone FM rendering of a song for composing: the sequencer's register writes on an
// emulated OPL chip at its native 49716 Hz, rows at exact timer-tick times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_data.h"

namespace hollomer {

inline constexpr int fm_sample_rate = 49716;

struct PreviewOptions {
    int channel_mask = 0xFF;   // channels keyed on (others stay silent)
    double tail_seconds = 2.0; // release time after the last row of the pass
};

// Mono 16-bit samples of one pass of the order list.
std::vector<int16_t> render_preview(const SongSource& song, const PreviewOptions& options);

bool write_wav_mono16(const std::string& path, const std::vector<int16_t>& samples, int rate,
                      std::string& error);

}  // namespace hollomer
