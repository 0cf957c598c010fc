// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "host/viewer/feedback.h"

namespace hollomer::testing {

// Feedback with every part: a standing state, `message`, a recording's mark and where we are.
inline Feedback sample_feedback(const std::string& message) {
    Feedback f;
    f.state = "paused";
    f.message = message;
    f.recording = "rec 0:12";
    f.where = WhereWeAre{"space_poem", "0:42 / 3:10", 0.25, {0.0, 0.5}};
    return f;
}

}  // namespace hollomer::testing
