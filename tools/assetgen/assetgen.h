// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The generated entries of the archive: each function returns an entry's bytes exactly as the
// archive stores them (streamed pictures with their 7-byte header). Everything is computed
// from the code alone, so every build makes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace hollomer::assetgen {

using Bytes = std::vector<uint8_t>;

// Title picture, 320 x 200, drawn with "TITLE.PAL" (see title_logo.cpp for the index layout).
Bytes title_picture();
// The two 5 x 8 digit glyphs drawn over the title's silhouette.
Bytes binary_digits();
// The ball sprite (20 x 19) and its palette.
Bytes ball_picture();
Bytes ball_palette();
// The ball shapes.
Bytes ball_shapes();
// The floor texture (64 x 64 words) and its palette.
Bytes floor_texture();
Bytes floor_palette();
// The flag (200 x 104 words) and its palette.
Bytes flag_picture();
Bytes flag_palette();

}  // namespace hollomer::assetgen
