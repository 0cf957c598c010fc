// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of a native run that record the display (frame log, screenshots, video, the
// window's capture keys), and the soundtrack for those that take it.
#pragma once

#include <vector>

#include "host/capture/key_capture.h"
#include "host/capture/run_output.h"
#include "host/front_end.h"
#include "host/host_options.h"
#include "host/sound/audio_session.h"

namespace hollomer {

// Opens the outputs the options ask for, as .part files. False (said why) when one cannot be
// written.
bool open_display_outputs(const HostOptions& options, std::vector<RunOutput>& outputs);

// A front end with capture keys takes screenshots of what it shows, and with record keys (the
// window) recordings; recordings take the soundtrack, so it is rendered beside the audio
// device's. Their lines go to `say`; what the viewer is to be told on the picture of a
// screenshot written or a recording started or stopped ("screenshot hollomer-0001.png"), to
// `tell`. Returns the capture (nullptr without capture keys).
std::shared_ptr<KeyCapture> attach_key_capture(FrontEnd& front_end, std::vector<RunOutput>& outputs,
                                               std::function<void(const std::string& line)> say,
                                               std::function<void(const std::string& words)> tell);

// The soundtrack for the outputs that take it (on the sound's thread), or nullptr when none
// does. The outputs must outlive the listener.
SoundListener sound_for_outputs(std::vector<RunOutput>& outputs);

}  // namespace hollomer
