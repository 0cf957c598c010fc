// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the host gives meaning to while the show plays. The demo's scenes read no keys, so
// from the first scene on every key is the viewer's: quit, pause, skip, volume, picture fit,
// where we are, the keys themselves. Before the show (the configuration screen) keys belong to
// the demo.
#pragma once

#include <span>
#include <string>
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
    where,         // T: the scene, the time and the scene marks
    keys_help,     // H, F1, ?: the keys over the picture (the show pauses)
};

ViewerCommand viewer_command(const KeyPress& key);

// One row of the keys table: the keys as a viewer presses them, what they do, and their names
// in --keys. The same rows make --help's list, the keys shown over the picture and the page's.
struct ViewerKeyRow {
    std::string_view keys;
    std::string_view does;
    std::string_view names;       // "" for keys --keys cannot give
    bool in_window = true;
    bool in_terminal = true;
};

std::span<const ViewerKeyRow> viewer_key_rows();

// --help's list of them, a row at a time: "  Esc, Q   the end screen ...  [esc q]". The
// README and hollomer(6) (KEYS) list the same keys: keep them in step.
std::string viewer_keys_help();

}  // namespace hollomer
