// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures through libpng: indexed ones (8-bit colour indices with their palette) are read
// and written as they are; truecolour and grey ones are read as RGB.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hollomer::tool {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                 // width x height indices, row by row
    std::array<uint8_t, 768> palette_rgb8{};     // 256 entries, 8 bits per component
    int palette_size = 256;                      // how many entries the file's palette holds
    std::string layout;                          // the "hollomer-layout" text chunk, if any
    // A truecolour or grey file: width x height x 3 bytes of RGB instead of pixels and palette
    // (transparency is dropped).
    std::vector<uint8_t> rgb;
    bool truecolour() const { return !rgb.empty(); }
};

// Any PNG up to 4096 x 4096, from a file's bytes; throws ToolError ("WHAT: not a readable
// PNG (...)") when they are not a readable PNG.
IndexedPicture decode_png(std::span<const uint8_t> bytes, const std::string& what);

// The PNG file's bytes of a picture; throws ToolError when the data does not fit its size.
std::vector<uint8_t> indexed_png(const IndexedPicture& picture);
std::vector<uint8_t> rgb_png(int width, int height, const std::vector<uint8_t>& rgb);
std::vector<uint8_t> rgba_png(int width, int height, const std::vector<uint8_t>& rgba);

// The DAC's 6-bit components widened to 8 bits, and back.
inline uint8_t widen_6_to_8(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }
inline uint8_t narrow_8_to_6(uint8_t v) { return static_cast<uint8_t>(v >> 2); }

}  // namespace hollomer::tool
