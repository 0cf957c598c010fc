// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the video encoders are set up, and what an export takes in memory.
//
// Measured here (15 cores, the whole demo and parts of it, side by side): x264's speed at the
// veryfast preset was bound by its lookahead, which ran on two threads, not by its eight frame
// threads. Three frame threads with three lookahead threads encode the whole demo at
// 1440x1080 as fast as those eight (36 s), at the same quality (Y PSNR and SSIM against the
// lossless frames, to 0.01 dB), in 45% less memory; each frame thread fewer is about 14 MB
// less a million pixels (six threads: 27 s and 43 MB more at 1440x1080). A shorter lookahead
// would save more memory but costs quality (1.4 dB at 10 frames down to 4).
// libvpx's real-time mode held 25 frames back for nothing: it holds none (the same quality).
#pragma once

#include <cstdint>
#include <string>

#include "host/capture/video_settings.h"

namespace hollomer {

struct EncoderTuning {
    // Fixed, not taken from the machine: the codecs' output depends on the thread count, and
    // the same command gives the same file on any machine.
    int threads = 3;
    std::string x264_params;   // beyond the preset, as x264's key=value:key=value
};

EncoderTuning encoder_tuning(const VideoSettings& settings);

// About the most memory an export with these settings takes (resident, the whole program).
int64_t video_export_memory_bytes(const VideoSettings& settings);

// The memory this machine (or the control group the program runs in) has; 0 when unknown.
int64_t machine_memory_bytes();

// Empty when an export of these settings fits in `machine_bytes` of memory (0: unknown), else
// the line that says it does not.
std::string video_memory_refusal(const VideoSettings& settings, int64_t machine_bytes);

}  // namespace hollomer
