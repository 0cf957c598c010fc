// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/video_settings.h"

#include <charconv>
#include <numeric>

namespace hollomer {
namespace {

// Turns the text of video options into checked settings, and maps a container to its codec names
// and quality range. The public parsers work on local values and write the caller's outputs only
// after the last check; on failure they return false with an error message. The container follows
// from the path's ending, where only the path's ASCII capitals are folded, so the endings compared
// against must be lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// The whole text must be the number: from_chars stops at the first foreign character, so "12a"
// fails the end check, and a number too big for int fails through ec. A failed call may still have
// changed value.
bool parse_positive(std::string_view text, int& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value > 0;
}

// "N", "N.DDD" (up to six decimals) or "N/M" as a reduced fraction.
bool parse_rate_number(std::string_view text, int64_t& num, int64_t& den) {
    auto whole = [](std::string_view digits, int64_t& value) {
        // At most nine digits keeps each part below 10^9, so with six decimals integer * den +
        // fraction stays below 10^15 and fits int64_t.
        if (digits.empty() || digits.size() > 9) return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return ec == std::errc{} && end == digits.data() + digits.size() && value >= 0;
    };
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        if (!whole(text.substr(0, slash), num) || !whole(text.substr(slash + 1), den) || den == 0) return false;
    } else if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        const std::string_view decimals = text.substr(dot + 1);
        int64_t integer = 0, fraction = 0;
        if (dot == 0 || !whole(text.substr(0, dot), integer) || decimals.size() > 6 || !whole(decimals, fraction))
            return false;
        den = 1;
        // One power of ten per decimal digit: 59.94 becomes 5994/100, which the common factor 2
        // reduces to 2997/50.
        for (size_t i = 0; i < decimals.size(); ++i) den *= 10;
        num = integer * den + fraction;
    } else {
        if (!whole(text, num)) return false;
        den = 1;
    }
    const int64_t common = std::gcd(num, den);
    if (common > 1) num /= common, den /= common;
    return true;
}

}  // namespace

bool parse_video_frame_rate(std::string_view text, VideoFrameRate& rate, std::string& error) {
    int64_t num = 0, den = 1;
    if (!parse_rate_number(text, num, den) || num == 0) {
        error = "--video-fps must be a number of frames a second, e.g. 60, 59.94 or 30000/1001";
        return false;
    }
    // Above the display's own rate a frame would show no new picture.
    if (num * video_frame_rate_den > int64_t{video_frame_rate_num} * den) {
        error = "--video-fps " + std::string(text) + " is above the display's 70.086 frames a second";
        return false;
    }
    rate = {num, den};
    return true;
}

std::optional<VideoContainer> video_container_for(std::string_view path) {
    if (ends_with_ignoring_case(path, ".mp4")) return VideoContainer::mp4;
    if (ends_with_ignoring_case(path, ".mkv")) return VideoContainer::mkv;
    if (ends_with_ignoring_case(path, ".webm")) return VideoContainer::webm;
    return std::nullopt;
}

bool parse_video_size(std::string_view text, int& width, int& height, std::string& error) {
    const auto x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parse_positive(text.substr(0, x), w) ||
        !parse_positive(text.substr(x + 1), h)) {
        error = "--video-size must be WIDTHxHEIGHT, e.g. 1440x1080";
        return false;
    }
    // Widened to 64 bits because a large int times 4 would overflow. 1440x1080 gives 4320 on both
    // sides.
    if (int64_t{w} * 3 != int64_t{h} * 4) {
        error = "--video-size " + std::string(text) + " is not 4:3 (e.g. 960x720, 1440x1080, 1600x1200)";
        return false;
    }
    // A 4:3 width is a multiple of 4, so it is the height that can be odd here, as in 964x723.
    if (w % 2 != 0 || h % 2 != 0) {
        error = "--video-size " + std::string(text) + ": width and height must be even";
        return false;
    }
    // The exact ratio ties the height to the width, so this bounds both.
    if (w < 320 || w > 7680) {
        error = "--video-size " + std::string(text) + " is outside 320x240 to 7680x5760";
        return false;
    }
    width = w;
    height = h;
    return true;
}

VideoCodecNames video_codec_names(VideoContainer container, bool lossless) {
    switch (container) {
        case VideoContainer::mp4: return {lossless ? "libx264rgb" : "libx264", "aac"};
        case VideoContainer::mkv: return {lossless ? "libx264rgb" : "libx264", "flac"};
        // The names are the same with and without lossless, so they cannot tell a caller which was
        // asked for.
        case VideoContainer::webm: return {"libvpx-vp9", "libopus"};
    }
    return {"libx264", "aac"};
}

// The scales differ by encoder: VP9's runs to 63 and x264's to 51, so one number does not mean the
// same quality in both.
VideoQualityRange video_quality_range(VideoContainer container) {
    if (container == VideoContainer::webm) return {0, 63, 20};
    return {0, 51, 16};
}

}  // namespace hollomer
