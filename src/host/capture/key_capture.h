// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots and recordings asked for by keys while the demo plays (the window's Ctrl+F5 and
// Ctrl+Shift+F5, or Ctrl+Alt+F5 where the desktop passes it on): numbered files in the current
// directory, hollomer-0001.png, hollomer-0001.mp4 and so on, each said in one line on
// standard error.
//
// A recording is the video export's format at its default size, of what is shown from the
// next retrace on, with the soundtrack from the same moment (the WAV file's sound, made for
// the recording by a renderer of its own, so that it is there without an audio device too),
// until the key comes again or the run ends. It is completed on a thread of its own, so that
// the show goes on at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/capture/run_output.h"
#include "platform/machine.h"

namespace hollomer {

struct AudioSession;
struct KeyCapture;

struct KeyCaptureOutput {
    RunOutput output;                                   // attach to the run
    std::shared_ptr<KeyCapture> capture;
};

// dir: where the files go ("." for the current directory). audio: the run's sound, for the
// recordings' soundtrack (read when a recording starts; nullptr: recordings without sound).
// say: where the lines about the files go (standard error when not given), always on the
// demo's thread (a recording completed beside the show is said at the next retrace).
KeyCaptureOutput key_capture_output(const std::string& dir = ".", std::function<AudioSession*()> audio = nullptr,
                                    std::function<void(const std::string& line)> say = nullptr);

// The picture as it stands, sharp-scaled to width x height, as hollomer-NNNN.png. Returns the
// file's name, or "" when it could not be written (said why).
std::string capture_screenshot(KeyCapture& capture, const Machine& m, int width, int height);

// Starts a recording, or ends the one running.
void toggle_recording(KeyCapture& capture, const Machine& m);

bool recording(const KeyCapture& capture);

// The file of the recording running, or of the last one.
std::string recording_file(const KeyCapture& capture);

// How long the recording running has been so far, in seconds of video; nullopt when none runs.
std::optional<double> recording_seconds(const KeyCapture& capture);

}  // namespace hollomer
