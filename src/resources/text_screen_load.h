// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a ".SCR" text screen from the archive.
#pragma once

#include <string_view>

#include "resources/text_transition.h"

namespace hollomer {

// Look name up in the run-wide archive and read its 4000 bytes one at a time, each into screen
// and into text page 2 at the same offset. A missing entry leaves both all zero (a black
// screen) rather than reading the archive's directory as a picture; a short entry reads on into
// whatever follows it in the file, zeros past the end.
void load_text_screen(std::string_view name, TextScreen& screen);

}  // namespace hollomer
