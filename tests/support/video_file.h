// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a video file back through FFmpeg's libraries, as a player would.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace hollomer::testing {

struct DecodedVideo {
    std::string error;                 // empty when the file was read
    std::string video_codec, audio_codec;
    int width = 0, height = 0;
    int sar_num = 0, sar_den = 0;      // sample aspect ratio
    int rate_num = 0, rate_den = 0;    // the stream's frame rate
    int time_base_num = 0, time_base_den = 0;
    std::vector<int64_t> frame_times_us;           // each decoded frame's presentation time
    std::vector<std::vector<uint8_t>> rgb_frames;  // RGB24 of the frames asked for (RGB files)
    std::vector<std::pair<int, int>> frame_sizes;  // every frame's width and height
    int sample_rate = 0;
    int64_t audio_samples = 0;                     // per channel, all decoded
    int64_t audio_start_us = 0;                    // the first decoded sample's time
    int64_t audio_duration_us = 0;                 // as the container gives it (an encoder's
                                                   // padding left out)
    std::vector<int16_t> audio;                    // interleaved stereo, when asked for (16-bit files)
    std::vector<float> audio_left;                 // the left channel, when asked for (float files)
};

// keep_frames: indexes of the frames to return as RGB24 (in the order given by the set).
DecodedVideo decode_video(const std::string& path, const std::set<int>& keep_frames = {}, bool keep_audio = false);

}  // namespace hollomer::testing
