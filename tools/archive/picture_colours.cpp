// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/picture_colours.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "archive/archive_file.h"

namespace hollomer::tool {
namespace {

// Fits a PNG's colours to a 6-bit palette, or takes the palette from the PNG. fit_picture_colours
// goes through the pixels, finds an entry that shows each colour and remembers the answer, so that
// a repeated colour costs no new search. A colour without an entry either ends in an error or is
// mapped to the nearest one and reported in a note. Matching narrows the PNG's colour to 6 bits,
// while distances widen the palette to 8 bits.
constexpr size_t palette_bytes = 768;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    // Packs the colour into one integer for use as a map key: (1, 2, 3) becomes 0x010203, so
    // distinct colours have distinct keys.
    uint32_t key() const { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }
};

// pixel counts through the picture row by row. An indexed PNG needs the extra step through its own
// palette.
Rgb colour_of_pixel(const IndexedPicture& png, size_t pixel) {
    if (png.truecolour()) return {png.rgb[3 * pixel], png.rgb[3 * pixel + 1], png.rgb[3 * pixel + 2]};
    const size_t i = png.pixels[pixel];
    return {png.palette_rgb8[3 * i], png.palette_rgb8[3 * i + 1], png.palette_rgb8[3 * i + 2]};
}

Rgb palette_colour(const std::vector<uint8_t>& palette, int entry) {
    return {widen_6_to_8(palette[3 * entry]), widen_6_to_8(palette[3 * entry + 1]), widen_6_to_8(palette[3 * entry + 2])};
}

// Compares after narrowing, so different 8-bit colours that narrow to the same three values match
// the same entry.
bool shows_as(const std::vector<uint8_t>& palette, int entry, Rgb c) {
    return palette[3 * entry] == narrow_8_to_6(c.r) && palette[3 * entry + 1] == narrow_8_to_6(c.g) &&
           palette[3 * entry + 2] == narrow_8_to_6(c.b);
}

// The byte operands are promoted to int before subtracting, so negative differences do not wrap.
// Black to white is the maximum, about 441.7.
double distance(Rgb a, Rgb b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

std::string hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Gives column, then row, both from 0: pixel 645 of a picture 320 wide is (5, 2).
std::string at_pixel(const IndexedPicture& png, size_t pixel) {
    return "(" + std::to_string(pixel % static_cast<size_t>(png.width)) + ", " +
           std::to_string(pixel / static_cast<size_t>(png.width)) + ")";
}

constexpr int no_entry = -1;

int exact_entry(const std::vector<uint8_t>& palette, Rgb c) {
    // When several entries hold the same colour, the lowest one is returned.
    for (int j = 0; j < 256; ++j)
        if (shows_as(palette, j, c)) return j;
    return no_entry;
}

int nearest_entry(const std::vector<uint8_t>& palette, Rgb c) {
    int best = 0;
    double best_distance = std::numeric_limits<double>::max();
    // The strict comparison keeps the lowest entry when two are equally near.
    for (int j = 0; j < 256; ++j)
        if (const double d = distance(c, palette_colour(palette, j)); d < best_distance) {
            best = j;
            best_distance = d;
        }
    return best;
}

}  // namespace

std::vector<uint8_t> palette_from_png(const IndexedPicture& png, const std::vector<uint8_t>& old,
                                      const std::string& path) {
    if (png.truecolour())
        throw ToolError(path + ": a truecolour PNG has no palette to take (save it as an indexed PNG)");
    // A PNG palette can be shorter than 256 colours; the entries beyond it keep their old values.
    // With 16 colours, 48 bytes are replaced and 720 stay. An old palette of another size is not
    // used, and the rest is zero.
    std::vector<uint8_t> out = old.size() == palette_bytes ? old : std::vector<uint8_t>(palette_bytes, 0);
    for (int i = 0; i < 3 * png.palette_size; ++i) out[i] = narrow_8_to_6(png.palette_rgb8[i]);
    return out;
}

FittedPicture fit_picture_colours(const IndexedPicture& png, const std::vector<uint8_t>& palette,
                                  const std::vector<uint8_t>& old_pixels, ColourChoice choice,
                                  const std::string& path, const std::string& palette_name) {
    FittedPicture fitted;
    fitted.picture = png;
    // The result carries indices only; colours are read from png, which stays untouched.
    fitted.picture.rgb.clear();
    const size_t count = static_cast<size_t>(png.width) * png.height;
    if (choice == ColourChoice::with_palette) {
        if (png.truecolour())
            throw ToolError(path + ": --with-palette needs an indexed PNG (a truecolour picture has no palette)");
        // The pixels need no remapping here, because the palette comes from the same PNG and its
        // entries keep their positions.
        fitted.palette = palette_from_png(png, palette, path);
        return fitted;
    }
    if (palette.size() != palette_bytes) {
        // Nothing to match against: the file's own indices are the picture.
        if (png.truecolour())
            throw ToolError(path + ": a truecolour picture needs " + palette_name +
                            " in the archive to find its colours (or save it as an indexed PNG)");
        return fitted;
    }
    fitted.palette = palette;
    // Each distinct colour (by PNG index, or by RGB for a truecolour file) is looked up once.
    std::array<int, 256> by_index;
    // -2 means not looked up yet, as distinct from no_entry, which means looked up and not found.
    // Without the difference a missing colour would be searched for and counted again at every
    // pixel.
    by_index.fill(-2);
    std::unordered_map<uint32_t, int> by_colour;
    int missing = 0;
    size_t first_missing = 0;
    double largest_error = 0;
    size_t largest_at = 0;
    // Gives every pixel a place to write to, whatever the PNG brought along as indices.
    fitted.picture.pixels.assign(count, 0);
    for (size_t p = 0; p < count; ++p) {
        const Rgb c = colour_of_pixel(png, p);
        int* slot = nullptr;
        // try_emplace adds -2 only for a new colour and leaves an earlier answer alone.
        if (png.truecolour()) slot = &by_colour.try_emplace(c.key(), -2).first->second;
        else slot = &by_index[png.pixels[p]];
        if (*slot == -2) {
            // An index whose own palette entry already shows the colour keeps it, so that a
            // picture saved with the entry's palette comes back unchanged.
            if (!png.truecolour() && shows_as(palette, png.pixels[p], c)) *slot = png.pixels[p];
            else *slot = exact_entry(palette, c);
            if (*slot == no_entry) {
                if (missing++ == 0) first_missing = p;
                // With the exact choice the slot stays at no_entry and the loop goes on, so the
                // error below can give the full count. Those pixels stay 0, but the throw discards
                // the picture.
                if (choice == ColourChoice::nearest) {
                    *slot = nearest_entry(palette, c);
                    // Only a greater error replaces the record, so the note names the first pixel
                    // that has the largest one.
                    if (const double e = distance(c, palette_colour(palette, *slot)); e > largest_error) {
                        largest_error = e;
                        largest_at = p;
                    }
                }
            }
        }
        // The old index wins wherever it still shows the colour. If entries 3 and 200 are alike
        // and the pixel was 200, it stays 200 instead of becoming 3, so an unedited pixel keeps
        // its byte.
        if (old_pixels.size() == count && shows_as(palette, old_pixels[p], c)) fitted.picture.pixels[p] = old_pixels[p];
        else if (*slot >= 0) fitted.picture.pixels[p] = static_cast<uint8_t>(*slot);
    }
    if (missing > 0 && choice == ColourChoice::exact)
        throw ToolError(path + ": " + std::to_string(missing) + (missing == 1 ? " colour is" : " colours are") +
                        " not in " + palette_name + ", the first " + hex(colour_of_pixel(png, first_missing)) +
                        " at pixel " + at_pixel(png, first_missing) +
                        " (--nearest maps to the nearest palette colours, --with-palette takes the picture's palette)");
    // Only the nearest choice gets here with colours missing: with_palette returned early and
    // exact has thrown.
    if (missing > 0) {
        char error[16];
        std::snprintf(error, sizeof error, "%.1f", largest_error);
        const Rgb from = colour_of_pixel(png, largest_at);
        // A missing colour matches no entry, so an old index cannot have displaced the nearest one
        // at this pixel.
        const int to = fitted.picture.pixels[largest_at];
        fitted.note = path + ": " + std::to_string(missing) + (missing == 1 ? " colour" : " colours") +
                      " not in " + palette_name + " mapped to the nearest; the largest error is " + error +
                      " (RGB distance, 0-255 a component) at pixel " + at_pixel(png, largest_at) + ": " +
                      hex(from) + " became " + hex(palette_colour(palette, to)) + " (entry " +
                      std::to_string(to) + ")";
    }
    return fitted;
}

}  // namespace hollomer::tool
