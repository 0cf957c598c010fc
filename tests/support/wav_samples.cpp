// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wav_samples.h"

#include <sndfile.h>

namespace hollomer::testing {

// Reads a WAV file's 16-bit samples or its frame count through libsndfile, opening and closing the
// file anew on each call.
std::vector<int16_t> read_wav_samples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<int16_t> samples;
    if (!f) return samples;
    samples.resize(static_cast<size_t>(info.frames * info.channels));
    // sf_read_short counts single samples, not frames: 100 stereo frames are 200 items here.
    sf_read_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return samples;
}

int64_t wav_frames(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return -1;
    sf_close(f);
    return info.frames;
}

}  // namespace hollomer::testing
