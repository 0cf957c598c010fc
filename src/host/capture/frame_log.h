// The frame log: a line per retrace (number, display mode, hash of the display) and a line
// per scene start (name, retrace, BIOS tick).
#pragma once

#include <optional>
#include <string>

#include "host/capture/run_output.h"

namespace hollomer {

// Opens path for writing; nullopt with error set when it cannot.
std::optional<RunOutput> open_frame_log(const std::string& path, std::string& error);

}  // namespace hollomer
