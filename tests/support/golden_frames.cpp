// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/golden_frames.h"

#include <gtest/gtest.h>

#include "host/capture/display_hash.h"
#include "platform/machine.h"

namespace hollomer::testing {

// Hashes the display at the listed retraces while the scene runs, then compares. A retrace never
// reached leaves an empty hash and so fails.
void expect_golden_frames(const std::map<int64_t, std::string>& golden, const std::function<void()>& scene) {
    std::map<int64_t, std::string> seen;
    pc().hooks.on_retrace = [&] {
        if (golden.count(pc().clock.retraces)) seen[pc().clock.retraces] = display_sha256(pc());
    };
    scene();
    // The hook refers to this function's locals, so it must go before they do.
    pc().hooks.on_retrace = nullptr;
    for (const auto& [retrace, hash] : golden) EXPECT_EQ(seen[retrace], hash) << "retrace " << retrace;
}

}  // namespace hollomer::testing
