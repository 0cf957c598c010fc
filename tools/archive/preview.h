// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Review pictures of an archive's entries: every picture through its palette, every palette as
// swatches, the font's glyphs, the text screens as the VGA shows them, the greetings and the
// ball shapes as the scenes draw them.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_file.h"

namespace hollomer::tool {

// Writes one PNG per entry that has a picture form into outdir (created when missing);
// returns the file names written.
std::vector<std::string> write_previews(const Archive& archive, const std::string& outdir);

}  // namespace hollomer::tool
