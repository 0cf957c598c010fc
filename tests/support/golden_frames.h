// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing what a scene shows at chosen retraces with recorded display hashes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace hollomer::testing {

// Runs the scene and expects the display hash (as in the frame log) at each listed retrace;
// a mismatch names its retrace.
void expect_golden_frames(const std::map<int64_t, std::string>& golden, const std::function<void()>& scene);

}  // namespace hollomer::testing
