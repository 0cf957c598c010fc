// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/png_io.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <span>

#include "archive/archive_file.h"

namespace hollomer::tool {
namespace {

// Reads and writes PNGs wholly in memory through libpng. Each direction pairs a C-style body,
// which returns an error text, with C++ code that throws that text as a ToolError. decode_png lets
// read_body fill a raw row buffer and then moves it to pixels or rgb according to the truecolour
// flag; the three encoders check the buffer's length and go through png_bytes to write_body. Both
// directions use layout_key, so a layout written with an indexed picture is found again on
// reading.
constexpr const char* layout_key = "hollomer-layout";

// A PNG file's bytes as libpng reads them.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with what is left cannot overflow as at + count could: with 10 bytes and at 8, a
    // request for 4 exceeds 2. png_error does not return but jumps to the setjmp in read_body.
    if (count > reader->bytes.size() - reader->at) png_error(png, "the file ends too soon");
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), count, out);
    reader->at += count;
}

void write_to_memory(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered, so there is nothing to flush; given a null function, libpng would fall back
// to its own, which expects a FILE.
void flush_memory(png_structp) {}

// Why libpng gave up on a file, for the tool's one line about it (libpng's own handler would
// print it on a line of its own first).
struct PngReadProblem {
    char reason[160];
};

void png_read_failed(png_structp png, png_const_charp message) {
    auto* problem = static_cast<PngReadProblem*>(png_get_error_ptr(png));
    std::snprintf(problem->reason, sizeof problem->reason, "%s", message);
    // An error handler must not return to libpng. The message is copied first, cut to 159
    // characters if longer, because read_body builds its text from it after the jump.
    png_longjmp(png, 1);
}

void png_read_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; these plain C-style bodies keep no C++ objects with
// destructors alive across the jump. They return an error text, empty on success.
std::string read_body(MemoryReader& reader, IndexedPicture& out, std::vector<uint8_t>& rows_storage, bool& truecolour) {
    PngReadProblem problem{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, png_read_failed, png_read_warning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    // libpng errors after this point land here with a nonzero result. Both structs exist by now,
    // so one call frees them; the buffers belong to decode_png, which drops them when it throws.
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
    png_set_read_fn(png, &reader, read_from_memory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Bounds the allocation below: 4096 x 4096 RGB is 50,331,648 bytes.
    if (width == 0 || height == 0 || width > 4096 || height > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "picture size out of range";
    }
    const bool indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        // Spreads 1, 2 and 4-bit indices to a byte each without scaling them, so index 3 stays 3.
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
    // Seven passes for an interlaced file, else one. Has to be asked for before
    // png_read_update_info, which settles the row size with all the transforms above.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = static_cast<size_t>(width) * (indexed ? 1 : 3);
    // png_read_row writes as many bytes as libpng thinks a row has, so a larger count would
    // overrun the buffer.
    if (png_get_rowbytes(png, info) != row_bytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "unexpected PNG row layout";
    }
    rows_storage.assign(row_bytes * height, 0);
    // Each pass adds its pixels to the same rows, so the buffer is kept between passes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, &rows_storage[y * row_bytes], nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    // Replaces the default of 256, so a file without a palette reports 0. Entries past the file's
    // count stay black: 16 colours fill bytes 0 to 47.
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
    // info holds the text chunks that came before the image data, which is where write_body puts
    // the layout. If the key occurs twice there, the last one wins.
    png_get_text(png, info, &texts, &text_count);
    for (int i = 0; i < text_count; ++i)
        if (std::string(texts[i].key) == layout_key && texts[i].text)
            out.layout = std::string(texts[i].text, texts[i].text_length);
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return {};
}

std::string write_body(std::vector<uint8_t>& out, int width, int height, int colour_type, const png_color* palette,
                       const char* layout, const uint8_t* pixels, int bytes_per_pixel) {
    // With no handlers given, libpng prints its own message and jumps to the setjmp below, so the
    // returned text carries no reason.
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
    png_set_write_fn(png, &out, write_to_memory, flush_memory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_text text{};
    if (layout && *layout) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        // libpng's struct takes non-const pointers, but png_set_text copies the strings. It has to
        // run before png_write_info, which writes the chunk.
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

std::vector<uint8_t> png_bytes(int width, int height, int colour_type, const png_color* palette,
                               const std::string& layout, const uint8_t* pixels, int bytes_per_pixel) {
    std::vector<uint8_t> out;
    const std::string error = write_body(out, width, height, colour_type, palette, layout.c_str(), pixels, bytes_per_pixel);
    if (!error.empty()) throw ToolError(error);
    return out;
}

}  // namespace

IndexedPicture decode_png(std::span<const uint8_t> bytes, const std::string& what) {
    MemoryReader reader{bytes};
    IndexedPicture picture;
    std::vector<uint8_t> pixels;
    bool truecolour = false;
    std::string error = read_body(reader, picture, pixels, truecolour);
    if (!error.empty()) throw ToolError(what + ": " + error);
    (truecolour ? picture.rgb : picture.pixels) = std::move(pixels);
    return picture;
}

std::vector<uint8_t> indexed_png(const IndexedPicture& picture) {
    // write_body steps through pixels by width and height alone, so a short buffer would be read
    // past its end.
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        throw ToolError("picture data does not match its size");
    // All 256 entries are written, not just palette_size of them.
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {picture.palette_rgb8[3 * i], picture.palette_rgb8[3 * i + 1],
                      picture.palette_rgb8[3 * i + 2]};
    return png_bytes(picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, colours, picture.layout,
                     picture.pixels.data(), 1);
}

std::vector<uint8_t> rgb_png(int width, int height, const std::vector<uint8_t>& rgb) {
    if (rgb.size() != static_cast<size_t>(width) * height * 3) throw ToolError("picture data does not match its size");
    return png_bytes(width, height, PNG_COLOR_TYPE_RGB, nullptr, {}, rgb.data(), 3);
}

std::vector<uint8_t> rgba_png(int width, int height, const std::vector<uint8_t>& rgba) {
    if (rgba.size() != static_cast<size_t>(width) * height * 4) throw ToolError("picture data does not match its size");
    return png_bytes(width, height, PNG_COLOR_TYPE_RGB_ALPHA, nullptr, {}, rgba.data(), 4);
}

}  // namespace hollomer::tool
