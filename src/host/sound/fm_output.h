// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM chip's sound at the chip's own rate, as native and browser playback both take it:
// the rate, the sample an emulated time falls in, and the sound card's output coupling.
#pragma once

#include <cstdint>

namespace hollomer {

inline constexpr int64_t opl_sample_rate = 49716;

// The chip sample index at emulated time t (the sample that t falls in).
inline int64_t opl_sample_at(int64_t time_us) { return time_us * opl_sample_rate / 1000000; }

// The sound card's output coupling: a first-order high-pass that takes out the chip's DC, one
// state per stereo channel.
struct DcBlocker {
    // A corner near 5 Hz at the chip's rate, below anything audible.
    static constexpr float pole = 0.99937f;
    float last_in[2] = {0, 0};
    float last_out[2] = {0, 0};

    // One chip sample (signed 16-bit) of channel 0 (left) or 1 (right), as a float in [-1, 1).
    float operator()(int channel, int16_t sample) {
        const float x = static_cast<float>(sample) / 32768.0f;
        const float y = x - last_in[channel] + pole * last_out[channel];
        last_in[channel] = x;
        last_out[channel] = y;
        return y;
    }
};

}  // namespace hollomer
