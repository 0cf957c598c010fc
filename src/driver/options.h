// The command line and the settings it gives.
#pragma once

#include <string>

namespace hollomer {

// The command tail the demo was started with (the host sets it before the driver runs).
void set_command_tail(const std::string& tail);
const std::string& command_tail();

// Read the command line, maybe show the configuration screen, and fill the run-wide options.
void choose_options();

}  // namespace hollomer
