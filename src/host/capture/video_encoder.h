// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A video file through FFmpeg's libraries: the container, one video and one audio stream and
// their encoders. Written under "FILE.part"; renamed to FILE only when complete.
//
// Not thread-safe as a whole: one thread encodes and writes; any number of threads may paint
// frames from new_video_frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/capture/video_picture.h"
#include "host/capture/video_settings.h"

extern "C" {
struct AVFrame;
}

namespace hollomer {

// The encoder's thread count is fixed, not taken from the machine: the codecs' output depends
// on it, and the same command gives the same file on any machine.
inline constexpr int video_encoder_threads = 8;

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct VideoEncoder;
struct VideoEncoderDeleter {
    void operator()(VideoEncoder* encoder) const;   // closes; an unfinished file is removed
};
using VideoEncoderPtr = std::unique_ptr<VideoEncoder, VideoEncoderDeleter>;

// Finds the encoders, opens FILE.part and writes the header. nullptr with error set when an
// encoder is missing or the file cannot be written (nothing is left behind then).
VideoEncoderPtr open_video_encoder(const VideoSettings& settings, std::string& error);

// A picture for the encoder: its size and pixel format, buffers allocated.
FramePtr new_video_frame(const VideoEncoder& encoder);

// The pixel layout the video encoder takes.
VideoPixels video_encoder_pixels(const VideoEncoder& encoder);

// Makes the frame writable (it may still be shared with the encoder) and says where its planes
// are; false when there is no memory for that.
bool writable_planes(AVFrame& frame, VideoPlanes& planes);

// Frame number `index` (0 for the first; its time is index x 500/35043 s).
bool encode_video_frame(VideoEncoder& encoder, AVFrame& frame, int64_t index, std::string& error);

// Interleaved stereo 16-bit samples at 48,000 Hz, following those given before.
bool encode_audio(VideoEncoder& encoder, const int16_t* samples, size_t frames, std::string& error);

// Flushes both encoders and completes the file: FILE.part is renamed to FILE. written false
// (something failed before): the .part file is removed instead. False, with error set, when
// the file could not be completed (its .part file is removed).
bool finish_video_encoder(VideoEncoder& encoder, bool written, std::string& error);

}  // namespace hollomer
