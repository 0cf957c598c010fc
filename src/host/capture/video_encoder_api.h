// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video encoder as a module of its own (hollomer-video.so): FFmpeg's libraries are loaded
// with it, only when a video is asked for, so that a run without one (the window, the
// terminal) neither maps them nor pays for them in memory.
//
// The module and the program are built together from one tree; the table below is all they
// share. A module from another build is refused (its `build` differs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"

extern "C" {
struct AVFrame;
}

namespace hollomer {

// The container and its encoders, as the module keeps them.
struct EncodedVideoFile;

// A chapter of the video: from `start` (a frame number) to the next one's or the end.
struct VideoChapter {
    int64_t start = 0;
    std::string title;
};

struct VideoEncoderApi {
    const char* build;   // video_encoder_build of the module's build
    // Opens the container on part_path (the output's .part file, made by the caller) and
    // writes its header; nullptr with error set when an encoder is missing or the file cannot
    // be written.
    EncodedVideoFile* (*open)(const VideoSettings& settings, const std::string& part_path, std::string& error);
    void (*close)(EncodedVideoFile* file);   // the file as it stands; the caller removes it
    AVFrame* (*new_frame)(const EncodedVideoFile& file);
    void (*free_frame)(AVFrame* frame);
    VideoPixels (*pixels)(const EncodedVideoFile& file);
    bool (*writable_planes)(AVFrame& frame, VideoPlanes& planes);
    bool (*encode_video)(EncodedVideoFile& file, AVFrame& frame, int64_t index, std::string& error);
    bool (*encode_audio)(EncodedVideoFile& file, const int16_t* samples, size_t frames, std::string& error);
    void (*add_chapter)(EncodedVideoFile& file, const VideoChapter& chapter);
    // Flushes the encoders and writes the trailer (the chapters with it); false with error set
    // when the file could not be completed.
    bool (*finish)(EncodedVideoFile& file, std::string& error);
};

// What the program and its module must agree on: the project's version and the table's shape.
inline constexpr const char* video_encoder_build = HOLLOMER_VERSION "/video-api-1";

// The one symbol the module exports.
inline constexpr const char* video_encoder_entry = "hollomer_video_encoder_api";
using VideoEncoderEntry = const VideoEncoderApi* (*)();

}  // namespace hollomer
