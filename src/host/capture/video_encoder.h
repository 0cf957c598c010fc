// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A video file through FFmpeg's libraries: the container, one video and one audio stream and
// their encoders, in the video module (see video_encoder_api.h), which is loaded at the first
// use. Written under "FILE.part"; renamed to FILE only when complete.
//
// Not thread-safe as a whole: one thread encodes and writes; any number of threads may paint
// frames from new_video_frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/capture/video_encoder_api.h"
#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"

namespace hollomer {

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct VideoEncoder;
struct VideoEncoderDeleter {
    void operator()(VideoEncoder* encoder) const;   // closes; an unfinished file is removed
};
using VideoEncoderPtr = std::unique_ptr<VideoEncoder, VideoEncoderDeleter>;

// The video module, loaded on the first call (later calls give the same); nullptr with error
// set when it cannot be had.
const VideoEncoderApi* video_encoder_api(std::string& error);

// Where the module is looked for, in order: beside the executable (a build tree), in the
// installation's library directory beside its bin/ (also under another prefix), and where the
// build was configured to install it.
std::vector<std::string> video_module_paths();

// For programs that run from elsewhere than the build's top directory (the tests): look there
// first.
void set_video_module_directory(const std::string& directory);

// Opens FILE.part (checked as every output is) and the encoders, and writes the header.
// nullptr with error set when an encoder is missing or the file cannot be written (nothing is
// left behind then).
VideoEncoderPtr open_video_encoder(const VideoSettings& settings, std::string& error);

// A picture for the encoder: its size and pixel format, buffers allocated.
FramePtr new_video_frame(const VideoEncoder& encoder);

// The pixel layout the video encoder takes.
VideoPixels video_encoder_pixels(const VideoEncoder& encoder);

// Makes the frame writable (it may still be shared with the encoder) and says where its planes
// are; false when there is no memory for that.
bool writable_planes(AVFrame& frame, VideoPlanes& planes);

// Frame number `index` (0 for the first; its time is index / the settings' frame rate).
bool encode_video_frame(VideoEncoder& encoder, AVFrame& frame, int64_t index, std::string& error);

// Interleaved stereo 16-bit samples at 48,000 Hz, following those given before.
bool encode_audio(VideoEncoder& encoder, const int16_t* samples, size_t frames, std::string& error);

// A chapter from frame chapter.start on; chapters come in the order of their starts.
void add_video_chapter(VideoEncoder& encoder, const VideoChapter& chapter);

// Flushes both encoders and completes the file: FILE.part is renamed to FILE. written false
// (something failed before): the .part file is removed instead. False, with error set, when
// the file could not be completed (its .part file is removed).
bool finish_video_encoder(VideoEncoder& encoder, bool written, std::string& error);

}  // namespace hollomer
