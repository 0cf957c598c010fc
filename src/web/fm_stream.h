// The FM chip's sound for the browser: Nuked OPL3 at the chip's own rate (49,716 Hz, which a Web
// Audio context plays as it is), through the sound card's DC-blocking output coupling, as
// interleaved stereo floats.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

namespace hollomer {

inline constexpr int64_t opl_sample_rate = 49716;

// The chip sample index at emulated time t (the sample that t falls in).
inline int64_t opl_sample_at(int64_t time_us) { return time_us * opl_sample_rate / 1000000; }

struct FmStream {
    opl3_chip chip{};
    int64_t chip_samples = 0;
    std::vector<int16_t> chip_output;   // the chip's own samples (left, right), not yet taken
    std::vector<float> output;          // what is heard (left, right), not yet taken
    float dc_last_in[2] = {0, 0};
    float dc_last_out[2] = {0, 0};
};

// The chip at reset, nothing made yet.
void fm_reset(FmStream& s);

// Make the chip's samples up to (not including) sample index `end`.
void fm_render_to(FmStream& s, int64_t end);

// One write to the chip's first register bank.
void fm_write_register(FmStream& s, uint8_t reg, uint8_t value);

}  // namespace hollomer
