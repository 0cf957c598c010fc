// Indexed PNG pictures (8-bit colour indices with their palette) and RGB pictures, through
// libpng.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::tool {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                 // width x height indices, row by row
    std::array<uint8_t, 768> palette_rgb8{};     // 256 entries, 8 bits per component
    std::string layout;                          // the "hollomer-layout" text chunk, if any
};

// Throws ToolError when the file is not an 8-bit-or-less palette PNG.
IndexedPicture read_indexed_png(const std::string& path);
void write_indexed_png(const std::string& path, const IndexedPicture& picture);
void write_rgb_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// The DAC's 6-bit components widened to 8 bits, and back.
inline uint8_t widen_6_to_8(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }
inline uint8_t narrow_8_to_6(uint8_t v) { return static_cast<uint8_t>(v >> 2); }

}  // namespace hollomer::tool
