// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/png_file.h"

#include <png.h>

namespace hollomer {

// Hands packed RGB24 pixels to libpng's simplified API, which writes them as a PNG into an
// OutputFile, and commits that file only after libpng succeeds. The overload that takes a path
// opens an output of its own and passes it on here. A short buffer or a libpng failure discards
// the output and returns false.
bool write_png_rgb24(OutputFile& out, int width, int height, std::span<const uint8_t> rgb, std::string& error) {
    if (rgb.size() < static_cast<size_t>(width) * height * 3) {
        error = "cannot write " + out.name() + ": the picture data is too short";
        out.discard();
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A stride of width * 3 means rows without padding, as the size check assumes.
    if (!png_image_write_to_stdio(&image, out.file(), 0, rgb.data(), width * 3, nullptr)) {
        error = "cannot write " + out.name() + ": " + image.message;
        out.discard();
        return false;
    }
    return out.commit(true, error);
}

bool write_png_rgb24(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                     std::string& error) {
    OutputFile out;
    return out.open(path, error) && write_png_rgb24(out, width, height, rgb, error);
}

}  // namespace hollomer
