// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots taken at chosen retraces, as PNG files of the display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/capture/run_output.h"
#include "host/host_options.h"

namespace hollomer {

// Opens every screenshot's .part file (see host/output_file.h); nullopt with error set when one
// cannot be. Each PNG gets its name at its retrace.
std::optional<RunOutput> screenshot_output(const std::vector<ScreenshotRequest>& requests, std::string& error);

}  // namespace hollomer
