// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' fixture: SDL's offscreen driver, with environment variables set for one
// test and put back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/stop_signals.h"
#include "platform/machine.h"

namespace hollomer::testing {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// SDL's offscreen driver draws as a window on the desktop would, without a display. Its
// software renderer keeps the graphics drivers (whose own allocations the leak checker would
// report) out of the test.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("SDL_RENDER_DRIVER", "software");
        env_.set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        reset_machine();
        clear_stop_signal();
    }
    EnvGuard env_;
};

inline uint32_t argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

}  // namespace hollomer::testing
