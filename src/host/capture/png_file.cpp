#include "host/capture/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace hollomer {

bool write_png_rgb24(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
                     std::string& error) {
    if (rgb.size() < static_cast<size_t>(width) * height * 3) {
        error = path + ": picture data too short";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::string temporary = path + ".part";
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        error = path + ": " + image.message;
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot rename the finished file into place";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace hollomer
