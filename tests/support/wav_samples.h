// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file's samples as the tests compare them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::testing {

// Every sample, interleaved as in the file; empty when it cannot be read.
std::vector<int16_t> read_wav_samples(const std::string& path);

// Its frames; -1 when it cannot be read.
int64_t wav_frames(const std::string& path);

}  // namespace hollomer::testing
