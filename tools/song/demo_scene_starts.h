// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// When the demo's scenes start in a "-noconfig -vsync3" run, found by running it: headless,
// without sound, with the archive given (any file, as hollomer --archive plays it) or else the
// one the demo itself would read (HOLLOMER.BIN in the current directory, else the installed
// one). At "-vsync3" every frame waits for the retrace, so the scene starts do not depend on the
// song.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "piano_roll.h"

namespace hollomer {

// Empty, with error set, when the demo could not run (the run has said why on standard error).
std::vector<SceneStart> demo_scene_starts(const std::optional<std::string>& archive, std::string& error);

}  // namespace hollomer
