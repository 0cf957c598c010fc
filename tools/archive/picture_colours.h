// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting the colours of an edited PNG to the palette its picture entry is shown with. Editors
// reorder and trim palettes, and truecolour files have none, so a picture's indices are found
// again by colour: each colour the picture uses is mapped to the palette entry of exactly that
// colour, as the DAC shows it (the top 6 bits of each 8-bit component).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/png_io.h"

namespace hollomer::tool {

enum class ColourChoice {
    exact,          // every colour must be in the palette
    nearest,        // a colour that is not becomes the nearest palette colour
    with_palette,   // the picture's own palette replaces the entry's palette
};

struct FittedPicture {
    IndexedPicture picture;             // indices into palette
    std::vector<uint8_t> palette;       // 768 bytes, 6-bit: the palette the picture is shown with
    std::string note;                   // what --nearest changed, when it changed anything
};

// png: the file as read (indexed or truecolour); palette: the entry's palette, or empty when
// the archive has none (then an indexed picture keeps its indices). Where several palette
// entries show a pixel's colour, the index of old_pixels (the picture being replaced, same
// size, or empty) wins, then the file's own index, then the lowest entry. Throws ToolError when a
// colour is missing under ColourChoice::exact, naming how many and where the first one is.
FittedPicture fit_picture_colours(const IndexedPicture& png, const std::vector<uint8_t>& palette,
                                  const std::vector<uint8_t>& old_pixels, ColourChoice choice,
                                  const std::string& path, const std::string& palette_name);

// A palette entry made from a PNG's palette; entries past the file's palette keep old (when
// given, else 0). Throws ToolError for a truecolour file.
std::vector<uint8_t> palette_from_png(const IndexedPicture& png, const std::vector<uint8_t>& old,
                                      const std::string& path);

}  // namespace hollomer::tool
