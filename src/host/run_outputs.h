// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of a native run that record the display (frame log, screenshots, video, the
// window's capture keys), and the soundtrack for those that take it.
#pragma once

#include <functional>
#include <vector>

#include "host/capture/key_capture.h"
#include "host/capture/run_output.h"
#include "host/capture/video_settings.h"
#include "host/front_end.h"
#include "host/host_options.h"
#include "host/sound/audio_session.h"

namespace hollomer {

// The video export the options ask for (--video and its picture options).
VideoSettings video_settings(const HostOptions& options);

// Opens the outputs the options ask for, as .part files. False (said why) when one cannot be
// written.
bool open_display_outputs(const HostOptions& options, std::vector<RunOutput>& outputs);

// A front end with capture keys takes screenshots of what it shows, and with record keys (the
// window) recordings; a recording takes the soundtrack from the moment it starts, from `audio`
// (read then). Their lines go to `say`; what the viewer is to be told on the picture of a
// screenshot written or a recording started or stopped ("screenshot hollomer-0001.png"), to
// `tell`. Returns the capture (nullptr without capture keys).
std::shared_ptr<KeyCapture> attach_key_capture(FrontEnd& front_end, std::vector<RunOutput>& outputs,
                                               std::function<AudioSession*()> audio,
                                               std::function<void(const std::string& line)> say,
                                               std::function<void(const std::string& words)> tell);

// A run that ended well, or was stopped by a signal (its outputs completed with what it made),
// keeps its output files; one that failed (status 1 or 2) leaves none new, and what stood
// under their names stays as it was.
bool outputs_kept(int status);

// The soundtrack for the outputs that take it (on the sound's thread), or nullptr when none
// does. The outputs must outlive the listener.
SoundListener sound_for_outputs(std::vector<RunOutput>& outputs);

}  // namespace hollomer
