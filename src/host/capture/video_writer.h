// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video export: frames from the demo's thread and sound from the sound's, scaled and
// encoded on others.
//
// The demo's thread takes a snapshot of the display for each frame and hands it over through a
// bounded queue (memory stays flat however far the encoder falls behind; the demo then waits).
// Scaler threads turn snapshots into pictures at the video size, in any order; one encoder
// thread encodes the pictures in the order given. The sound is encoded on the thread that
// gives it; the container interleaves the two streams by time alone, so the file is the same
// whatever the threads' timing.
#pragma once

#include <cstdint>
#include <functional>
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

// The display as it stands at heard time heard_us (a retrace start, where a seek arrives, or
// where the run ends); retrace: the VGA frame shown, which the blinking follows. The first
// call is the video's start (frame 0 starts there); each call gives every frame that this
// display shows (see video_frame_shown_by). Returns false once the encoder has failed
// (video_writer_error says why).
bool video_writer_display(VideoWriter& writer, const Machine& m, int64_t retrace, int64_t heard_us);

// A chapter called title from frame `start` on (video_writer_frames: the next frame).
void video_writer_chapter(VideoWriter& writer, int64_t start, const std::string& title);

// The soundtrack's next samples (from any one thread): interleaved stereo floats at 48,000 Hz,
// turned into 16-bit as the WAV output does, and encoded on the calling thread.
bool video_writer_sound(VideoWriter& writer, const float* frames, size_t count);

int64_t video_writer_frames(const VideoWriter& writer);        // frames given so far
int64_t video_writer_encoded(const VideoWriter& writer);       // frames encoded so far
bool video_writer_began(const VideoWriter& writer);            // the first display has been given
int64_t video_writer_start_us(const VideoWriter& writer);      // its heard time
std::string video_writer_error(const VideoWriter& writer);

// For tests: called on the encoder thread after each frame is encoded (its number), with the
// file as it stands then.
void set_video_writer_frame_hook(VideoWriter& writer, std::function<void(int64_t frame)> hook);

// Waits for everything given to be encoded and completes the file, renamed to its name.
// Returns false (error set) when it could not be; nothing is left then.
bool finish_video_writer(VideoWriter& writer, std::string& error);

}  // namespace hollomer
