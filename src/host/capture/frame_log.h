// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame log: a line per retrace (number, display mode, hash of the display) and a line
// per scene start (name, retrace, BIOS tick).
#pragma once

#include <optional>
#include <string>

#include "host/capture/run_output.h"

namespace hollomer {

// Opens path's .part file for writing (see host/output_file.h); nullopt with error set when it
// cannot. The log gets its name when the run has ended.
std::optional<RunOutput> open_frame_log(const std::string& path, std::string& error);

}  // namespace hollomer
