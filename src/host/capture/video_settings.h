// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a video export is asked for: the file (its name picks the container and codecs), the
// picture size and the quality.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hollomer {

// Video frames are timed at the VGA's vertical refresh, 70.086 Hz: 500/35043 s each.
inline constexpr int video_frame_rate_num = 35043;
inline constexpr int video_frame_rate_den = 500;
inline constexpr int video_sample_rate = 48000;

// Whether frame k (from 0, at k x 500/35043 s) is due once the heard time line has reached
// elapsed_us since the video's start; the 1 us of slack takes the retrace starts' rounding
// down to whole microseconds.
inline bool video_frame_due(int64_t k, int64_t elapsed_us) {
    return k * int64_t{video_frame_rate_den} * 1000000 <= (elapsed_us + 1) * video_frame_rate_num;
}

enum class VideoContainer { mp4, mkv, webm };

struct VideoSettings {
    std::string path;
    VideoContainer container = VideoContainer::mp4;
    int width = 1440;
    int height = 1080;
    std::optional<int> quality;   // the codec's CRF; its default when unset
    bool lossless = false;
};

// ".mp4", ".mkv" or ".webm" (any case), else nullopt.
std::optional<VideoContainer> video_container_for(std::string_view path);

// "WxH", both even and in 4:3 proportion, at least 320x240 and at most 7680x5760; else the
// reason in error.
bool parse_video_size(std::string_view text, int& width, int& height, std::string& error);

// The codecs each container is written with, as FFmpeg names its encoders.
struct VideoCodecNames {
    const char* video;
    const char* audio;
};
VideoCodecNames video_codec_names(VideoContainer container, bool lossless);

// CRF range and default of the container's video codec.
struct VideoQualityRange {
    int lowest;     // best
    int highest;
    int default_value;
};
VideoQualityRange video_quality_range(VideoContainer container);

}  // namespace hollomer
