// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video export: frames from the demo's thread and sound from the sound's, scaled and
// encoded on others.
//
// The demo's thread takes a snapshot of the display for each frame and hands it over through a
// bounded queue (memory stays flat however far the encoder falls behind; the demo then waits).
// Scaler threads turn snapshots into pictures at the video size, in any order; one encoder
// thread encodes the pictures in the order given, and the sound as it comes between them, so
// the file is the same whatever the threads' timing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/capture/video_settings.h"
#include "platform/machine.h"

namespace hollomer {

struct VideoWriter;
struct VideoWriterDeleter {
    void operator()(VideoWriter* writer) const;   // stops the threads; removes an unfinished file
};
using VideoWriterPtr = std::unique_ptr<VideoWriter, VideoWriterDeleter>;

// Opens the file and starts the threads; nullptr with error set when it cannot be written.
VideoWriterPtr start_video_writer(const VideoSettings& settings, std::string& error);

// The next frame: the display as it stands at retrace `retrace` (0 for the picture at time 0).
// Returns false once the encoder has failed (video_writer_error says why).
bool video_writer_frame(VideoWriter& writer, const Machine& m, int64_t retrace);

// The soundtrack's next samples (from any one thread): interleaved stereo floats at 48,000 Hz,
// turned into 16-bit as the WAV output does.
bool video_writer_sound(VideoWriter& writer, const float* frames, size_t count);

int64_t video_writer_frames(const VideoWriter& writer);        // frames given so far
int64_t video_writer_encoded(const VideoWriter& writer);       // frames encoded so far
std::string video_writer_error(const VideoWriter& writer);

// Waits for everything given to be encoded and completes the file, renamed to its name.
// Returns false (error set) when it could not be; nothing is left then.
bool finish_video_writer(VideoWriter& writer, std::string& error);

}  // namespace hollomer
