// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "archive/archive_file.h"
#include "platform/system_reason.h"

namespace hollomer::tool {
namespace {

constexpr const char* layout_key = "hollomer-layout";

struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// Why libpng gave up on a file, for the tool's one line about it (libpng's own handler would
// print it on a line of its own first).
struct PngReadProblem {
    char reason[160];
};

void png_read_failed(png_structp png, png_const_charp message) {
    auto* problem = static_cast<PngReadProblem*>(png_get_error_ptr(png));
    std::snprintf(problem->reason, sizeof problem->reason, "%s", message);
    png_longjmp(png, 1);
}

void png_read_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; these plain C-style bodies keep no C++ objects with
// destructors alive across the jump. They return an error text, empty on success.
std::string read_body(std::FILE* f, IndexedPicture& out, std::vector<uint8_t>& rows_storage, bool& truecolour) {
    PngReadProblem problem{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, png_read_failed, png_read_warning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return problem.reason[0] ? std::string("not a readable PNG (") + problem.reason + ")" : "not a readable PNG";
    }
    // No picture the archive takes is larger than 4096 pixels a side, and none of its chunks
    // needs 8 MB: a damaged length is refused rather than allocated. (libpng only warns of a
    // chunk over the limit and then allocates it all, unless such "benign" errors are errors.)
    png_set_user_limits(png, 4096, 4096);
    png_set_chunk_malloc_max(png, 8'000'000);
    png_set_benign_errors(png, 0);
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (width == 0 || height == 0 || width > 4096 || height > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "picture size out of range";
    }
    const bool indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        if (depth < 8) png_set_packing(png);
    } else {
        // Everything else becomes 8-bit RGB: grey widened, 16-bit narrowed, alpha dropped.
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = static_cast<size_t>(width) * (indexed ? 1 : 3);
    if (png_get_rowbytes(png, info) != row_bytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "unexpected PNG row layout";
    }
    rows_storage.assign(row_bytes * height, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, &rows_storage[y * row_bytes], nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    out.palette_size = 0;
    if (indexed && png_get_PLTE(png, info, &colours, &count)) {
        out.palette_size = std::min(count, 256);
        for (int i = 0; i < out.palette_size; ++i) {
            out.palette_rgb8[3 * i] = colours[i].red;
            out.palette_rgb8[3 * i + 1] = colours[i].green;
            out.palette_rgb8[3 * i + 2] = colours[i].blue;
        }
    }
    truecolour = !indexed;
    png_textp texts = nullptr;
    int text_count = 0;
    png_get_text(png, info, &texts, &text_count);
    for (int i = 0; i < text_count; ++i)
        if (std::string(texts[i].key) == layout_key && texts[i].text)
            out.layout = std::string(texts[i].text, texts[i].text_length);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return {};
}

std::string write_body(std::FILE* f, int width, int height, int colour_type, const png_color* palette,
                       const char* layout, const uint8_t* pixels, int bytes_per_pixel) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "PNG write failed";
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_text text{};
    if (layout && *layout) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>(layout_key);
        text.text = const_cast<char*>(layout);
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * width * bytes_per_pixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return {};
}

void write_png(const std::string& path, int width, int height, int colour_type, const png_color* palette,
               const std::string& layout, const uint8_t* pixels, int bytes_per_pixel) {
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) throw ToolError(temporary + ": cannot open for writing");
    std::string error = write_body(f, width, height, colour_type, palette, layout.c_str(), pixels,
                                   bytes_per_pixel);
    if (std::fclose(f) != 0 && error.empty()) error = "write error";
    if (!error.empty()) {
        std::remove(temporary.c_str());
        throw ToolError(path + ": " + error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw ToolError(path + ": cannot rename the finished file into place");
    }
}

}  // namespace

IndexedPicture read_png(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw ToolError("cannot read " + path + ": " + plain_system_reason(errno));
    FileCloser closer{f};
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode))
        throw ToolError("cannot read " + path + ": " + plain_system_reason(EISDIR));
    IndexedPicture picture;
    std::vector<uint8_t> pixels;
    bool truecolour = false;
    std::string error = read_body(f, picture, pixels, truecolour);
    if (!error.empty()) throw ToolError(path + ": " + error);
    (truecolour ? picture.rgb : picture.pixels) = std::move(pixels);
    return picture;
}

void write_indexed_png(const std::string& path, const IndexedPicture& picture) {
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        throw ToolError(path + ": picture data does not match its size");
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {picture.palette_rgb8[3 * i], picture.palette_rgb8[3 * i + 1],
                      picture.palette_rgb8[3 * i + 2]};
    write_png(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, colours, picture.layout,
              picture.pixels.data(), 1);
}

void write_rgb_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (rgb.size() != static_cast<size_t>(width) * height * 3)
        throw ToolError(path + ": picture data does not match its size");
    write_png(path, width, height, PNG_COLOR_TYPE_RGB, nullptr, {}, rgb.data(), 3);
}

void write_rgba_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (rgba.size() != static_cast<size_t>(width) * height * 4)
        throw ToolError(path + ": picture data does not match its size");
    write_png(path, width, height, PNG_COLOR_TYPE_RGB_ALPHA, nullptr, {}, rgba.data(), 4);
}

}  // namespace hollomer::tool
