// PNG files of RGB pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hollomer {

// Write an RGB24 picture as a PNG. Returns false and sets error on failure; the file is written
// to a temporary name first and renamed when complete.
bool write_png_rgb24(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                     std::string& error);

}  // namespace hollomer
