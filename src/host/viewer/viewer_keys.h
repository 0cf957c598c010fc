// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the host gives meaning to while the show plays. The demo's scenes read no keys, so
// from the first scene on every key is the viewer's: quit, pause, skip, volume, picture fit.
// Before the show (the configuration screen) keys belong to the demo.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace hollomer {

enum class ViewerCommand {
    none,
    end_show,      // Esc, Q: the end screen comes, as at the show's end (during it: quit)
    pause,         // Pause, P, Space: stop and resume time
    next_scene,    // Page Down, N
    scene_back,    // Page Up, B: the current scene's start, or the previous one near its start
    louder,        // + (or =)
    quieter,       // -
    mute,          // M
    scaling,       // F10: whole steps or the largest picture that fits
};

ViewerCommand viewer_command(const KeyPress& key);

// One line per key for --help: "Esc, Q   end the show ...". The README and hollomer(6) (KEYS)
// list the same keys: keep them in step.
std::string_view viewer_keys_help();

}  // namespace hollomer
