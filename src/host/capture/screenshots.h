// Screenshots taken at chosen retraces, as PNG files of the display.
#pragma once

#include <vector>

#include "host/capture/run_output.h"
#include "host/host_options.h"

namespace hollomer {

RunOutput screenshot_output(const std::vector<ScreenshotRequest>& requests);

}  // namespace hollomer
