// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Review pictures of an archive's entries: every picture through its palette, every palette as
// swatches, the font's glyphs, the text screens as the VGA shows them, the greetings and the
// ball shapes as the scenes draw them.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "common/tool_output.h"

namespace hollomer::tool {

// One PNG for every entry that has a picture form, its path the file name NAME.EXT.png.
std::vector<NamedFile> make_previews(const Archive& archive);

}  // namespace hollomer::tool
