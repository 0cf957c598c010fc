// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video export as one of a run's outputs: a frame at time 0 and at every retrace start,
// the soundtrack beside them, and a progress line on a terminal.
#pragma once

#include <optional>
#include <string>

#include "host/capture/run_output.h"
#include "host/capture/video_settings.h"

namespace hollomer {

// Opens FILE.part and the encoders; nullopt with error set when either cannot be had (nothing
// is left behind then).
std::optional<RunOutput> open_video_output(const VideoSettings& settings, std::string& error);

}  // namespace hollomer
