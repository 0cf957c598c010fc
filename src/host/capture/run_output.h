// Capture: what a run records of its display as it goes (the frame log, screenshots), each an
// output told of the run's events by the session.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

// One output of a run. Every member is optional; the session calls them in the order the
// outputs were attached.
struct RunOutput {
    std::function<void(const Machine&)> on_retrace;                       // display settled
    std::function<void(const Machine&, const char* scene)> on_scene_start;
    // The run has ended: complete the output; anything that went wrong is one line each, and
    // every line is a failure to write it (the run then ends with status 1).
    std::function<void(std::vector<std::string>& problems)> finish;
};

}  // namespace hollomer
