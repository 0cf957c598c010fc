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

// Video frames are timed at the VGA's vertical refresh, 70.086 Hz: 500/35043 s each, unless
// another rate is asked for.
inline constexpr int video_frame_rate_num = 35043;
inline constexpr int video_frame_rate_den = 500;
inline constexpr int video_sample_rate = 48000;

// Frames a second, as num/den.
struct VideoFrameRate {
    int64_t num = video_frame_rate_num;
    int64_t den = video_frame_rate_den;
};

// Frame k (from 0) starts k x den/num s after the video's start and shows the picture that the
// display holds by the end of the retrace period in which it starts: the display as it stands
// at the first retrace start (or the run's end) after the frame's start. True when elapsed_us,
// a retrace start since the video's start, is after frame k's start; the 1 us of slack takes
// the retrace starts' rounding down to whole microseconds.
inline bool video_frame_shown_by(int64_t k, int64_t elapsed_us, VideoFrameRate rate) {
    return k * rate.den * 1000000 < (elapsed_us - 1) * rate.num;
}

// Seconds from the video's start to frame k's start.
inline double video_frame_seconds(int64_t k, VideoFrameRate rate) {
    return static_cast<double>(k) * static_cast<double>(rate.den) / static_cast<double>(rate.num);
}

enum class VideoContainer { mp4, mkv, webm };

struct VideoSettings {
    std::string path;
    VideoContainer container = VideoContainer::mp4;
    int width = 1440;
    int height = 1080;
    std::optional<int> quality;   // the codec's CRF; its default when unset
    bool lossless = false;
    VideoFrameRate rate;
};

// ".mp4", ".mkv" or ".webm" (any case), else nullopt.
std::optional<VideoContainer> video_container_for(std::string_view path);

// "WxH", both even and in 4:3 proportion, at least 320x240 and at most 7680x5760; else the
// reason in error.
bool parse_video_size(std::string_view text, int& width, int& height, std::string& error);

// --video-fps: a whole or decimal number of frames a second or a fraction (60, 59.94,
// 30000/1001), above 0 and at most the display's 70.086; else the reason in error. 70.086 is
// the display's own rate, exactly.
bool parse_video_frame_rate(std::string_view text, VideoFrameRate& rate, std::string& error);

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
