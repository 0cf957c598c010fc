// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the H.264 encoder is set up for a picture size, and what an export of that size takes in
// memory.
#pragma once

#include <cstdint>
#include <string>

namespace hollomer {

struct EncoderTuning {
    // Fixed, not taken from the machine: the codecs' output depends on the thread count, and
    // the same command gives the same file on any machine.
    int threads = 8;
    std::string x264_params;   // beyond the preset, as x264's key=value:key=value
};

EncoderTuning encoder_tuning(int width, int height);

}  // namespace hollomer
