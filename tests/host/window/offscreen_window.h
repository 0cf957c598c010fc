// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' fixture: SDL's offscreen driver, with environment variables set for one
// test and put back after it, and a striped mode 13h picture to draw.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "host/stop_signals.h"
#include "support/env_guard.h"
#include "platform/machine.h"

namespace hollomer::testing {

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

// Mode 13h with stripes of `colours` colours, the palette stepped by `step` (a picture whose
// every pixel shows where it was drawn).
inline void paint_stripes(Machine& m, size_t colours, size_t step) {
    m.mode = DisplayMode::mode13h;
    for (size_t i = 0; i < m.vga.size(); ++i) m.vga[i] = static_cast<uint8_t>(i % colours + 1);
    for (size_t i = 0; i < m.dac.entries.size(); ++i) m.dac.entries[i] = static_cast<uint8_t>(i * step % 64);
}

inline uint32_t argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

}  // namespace hollomer::testing
