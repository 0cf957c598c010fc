// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/preview.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "archive/data_text.h"
#include "archive/entry_formats.h"
#include "archive/font_sheet.h"
#include "archive/png_io.h"
#include "host/display/text_render.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "resources/sprite.h"

namespace hollomer::tool {
namespace {

// Paints a PNG for each archive entry that has a picture form. make_previews walks the entries in
// order and picks a painter by format kind; apart from the text screen, which is rendered straight
// to RGB from a Machine, the painters fill a buffer of palette indices that indexed_to_rgb colours
// and enlarges, and save encodes the result. A picture's palette, the greetings' font and the ball
// sprite are looked up in the same archive. A missing palette or sprite has a substitute, a
// missing greetings font is an error.
struct Rgb {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

Rgb make_rgb(int width, int height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
    Rgb out{std::vector<uint8_t>(static_cast<size_t>(width) * height * 3), width, height};
    for (size_t i = 0; i < out.pixels.size(); i += 3) {
        out.pixels[i] = r;
        out.pixels[i + 1] = g;
        out.pixels[i + 2] = b;
    }
    return out;
}

void put(Rgb& out, int x, int y, const uint8_t* colour) {
    if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
    std::copy_n(colour, 3, &out.pixels[(static_cast<size_t>(y) * out.width + x) * 3]);
}

// An indexed 320-wide buffer (or any width) through a 6-bit palette, each pixel scale x scale.
Rgb indexed_to_rgb(const std::vector<uint8_t>& indices, int width, int height, const std::vector<uint8_t>& palette,
                   int scale) {
    Rgb out = make_rgb(width * scale, height * scale);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Integer division repeats each source pixel: at scale 3, output columns 0-2 read
            // column 0 and 3-5 read column 1. An index may reach 255, so palette needs all 768
            // bytes.
            const int i = indices[static_cast<size_t>(y / scale) * width + x / scale];
            const uint8_t c[3] = {widen_6_to_8(palette[3 * i]), widen_6_to_8(palette[3 * i + 1]),
                                  widen_6_to_8(palette[3 * i + 2])};
            put(out, x, y, c);
        }
    return out;
}

std::vector<uint8_t> palette_or_grey(const Archive& archive, const std::string& name) {
    const StoredEntry* e = find_entry(archive, name);
    if (e && e->data.size() == 768) return e->data;
    std::vector<uint8_t> grey(768);
    // i / 3 is the entry, shifted down to 6 bits: byte 600 belongs to entry 200 and gets 50, entry
    // 255 gets 63.
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<uint8_t>((i / 3) >> 2);
    return grey;
}

std::vector<uint8_t> picture_palette(const IndexedPicture& p) {
    std::vector<uint8_t> out(768);
    // indexed_to_rgb wants 6-bit components. Nothing is lost for colours widened from 6 bits: 33
    // widens to 134 and narrows back to 33.
    for (int i = 0; i < 768; ++i) out[i] = narrow_8_to_6(p.palette_rgb8[i]);
    return out;
}

NamedFile save(const std::string& name, const Rgb& rgb) { return {name, rgb_png(rgb.width, rgb.height, rgb.pixels)}; }

Rgb preview_picture(const Archive& archive, const StoredEntry& entry) {
    const EntryFormat format = entry_format(entry.name);
    const std::vector<uint8_t> palette = palette_or_grey(archive, format.palette_name);
    IndexedPicture p = picture_from_entry(entry.name, entry.data, &palette);
    // Textures are shown tiled, so that their seams show.
    if (entry.name == "FLOOR.GFX") {
        IndexedPicture tiled = p;
        tiled.width = p.width * 3;
        tiled.height = p.height * 3;
        tiled.pixels.resize(static_cast<size_t>(tiled.width) * tiled.height);
        // The remainders wrap around: in a 64-wide texture, column 130 shows column 2 again.
        for (int y = 0; y < tiled.height; ++y)
            for (int x = 0; x < tiled.width; ++x)
                tiled.pixels[static_cast<size_t>(y) * tiled.width + x] = p.pixels[static_cast<size_t>(y % p.height) * p.width + x % p.width];
        p = tiled;
    }
    // Brings small pictures near 640 across: 320 wide gives 2, 100 gives 6, and anything wider
    // than 640 stays at 1. FLOOR.GFX is measured after tiling.
    const int scale = std::max(1, 640 / p.width);
    return indexed_to_rgb(p.pixels, p.width, p.height, picture_palette(p), scale);
}

// The font in memory form: W, H, first, last, glyphs.
std::vector<uint8_t> font_in_memory(const std::vector<uint8_t>& entry) {
    // Drops five leading bytes of the entry, which must be at least that long; both callers run
    // check_font first. After that the glyphs start at byte 4.
    return {entry.begin() + 5, entry.end()};
}

Rgb preview_font(const StoredEntry& entry) {
    const FontHeader h = check_font(entry.data, entry.name);
    const std::vector<uint8_t> font = font_in_memory(entry.data);
    int top = 0;
    for (size_t i = 4; i < font.size(); ++i) top = std::max<int>(top, font[i]);
    // Glyph sheet: 16 a row, each in a (W + 2) x (H + 2) cell, on a dark ground, then sample
    // lines drawn with the font's own spacing rule.
    const int count = h.last - h.first + 1;
    const int cell_w = h.width + 2, cell_h = h.height + 2, rows = (count + 15) / 16;
    const int sample_lines = 4, line_h = h.height + 3;
    const int width = std::max(320, 16 * cell_w + 2), sheet_h = rows * cell_h + 4;
    const int height = sheet_h + sample_lines * line_h;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
    for (int g = 0; g < count; ++g) {
        const int cx = (g % 16) * cell_w + 1, cy = (g / 16) * cell_h + 1;
        for (int col = 0; col < h.width; ++col)
            for (int row = 0; row < h.height; ++row) {
                // Glyphs are stored column by column: in an 8 x 8 font, glyph 2, column 3, row 1
                // is at 4 + 128 + 24 + 1 = 157.
                const int v = font[4 + static_cast<size_t>(g) * h.width * h.height + col * h.height + row];
                // Index 0 is left for the sheet around the cells and 1 for the cell ground, so a
                // glyph value v is shown as v + 1.
                indices[static_cast<size_t>(cy + row) * width + cx + col] = static_cast<uint8_t>(v ? 1 + v : 1);
            }
    }
    const char* samples[sample_lines] = {"The quick brown fox jumps over the lazy dog.",
                                         "SPHINX OF BLACK QUARTZ, JUDGE MY VOW!",
                                         "0123456789 ?!.,:;'\"()[]{}<>+-*/=_@#$%&^~|\\`",
                                         "hollow meridian - a Corvid Lab production"};
    // Sample lines, drawn the way the scenes draw text (into a 320-wide buffer).
    std::vector<uint8_t> line(320 * static_cast<size_t>(line_h), 0);
    for (int i = 0; i < sample_lines; ++i) {
        std::fill(line.begin(), line.end(), 0);
        int16_t x = 4;
        draw_text(samples[i], x, 1, TextClip{-1, -1, 320, static_cast<int16_t>(line_h)}, 1, 0, 1, font, line);
        for (int y = 0; y < line_h; ++y)
            for (int px = 0; px < 320; ++px)
                if (const uint8_t v = line[static_cast<size_t>(y) * 320 + px])
                    indices[static_cast<size_t>(sheet_h + i * line_h + y) * width + px] = v;
    }
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 4, palette[4] = 4, palette[5] = 10;     // glyph cells: dark blue
    // A ramp from dim to full: with top 3, values 1, 2 and 3 get 34, 48 and 63. The offset of 1
    // matches the indices above, and v < 255 keeps 1 + v inside the palette.
    for (int v = 1; v <= top && v < 255; ++v)
        for (int c = 0; c < 3; ++c) palette[3 * (1 + v) + c] = static_cast<uint8_t>(20 + 43 * v / std::max(1, top));
    return indexed_to_rgb(indices, width, height, palette, 3);
}

Rgb preview_screen(const StoredEntry& entry) {
    auto m = std::make_unique<Machine>();
    // Copies without a bound of its own; make_previews has checked for 4000 bytes.
    std::copy(entry.data.begin(), entry.data.end(), m->text.begin());
    m->console.cursor_visible = false;
    TextRenderOptions options;
    Rgb out = make_rgb(text_render_width(options), text_render_height);
    render_text_rgb24(*m, options, out.pixels);
    return out;
}

Rgb preview_greetings(const Archive& archive, const StoredEntry& entry) {
    const std::vector<std::string> lines = greetings_lines(entry.data, entry.name);
    const StoredEntry* font_entry = find_entry(archive, "DEMOFONT.BMF");
    if (!font_entry) throw ToolError("no DEMOFONT.BMF to draw " + entry.name + " with");
    check_font(font_entry->data, font_entry->name);
    const std::vector<uint8_t> font = font_in_memory(font_entry->data);
    // The scroll window of the greetings: columns 76-242, ten rows a line.
    const int height = 20 + 10 * static_cast<int>(lines.size());
    std::vector<uint8_t> indices(320 * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        indices[static_cast<size_t>(y) * 320 + 74] = 223;
        indices[static_cast<size_t>(y) * 320 + 244] = 223;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int16_t x = 76;
        draw_text(lines[i], x, static_cast<int16_t>(10 + 10 * i), TextClip{-1, -1, 320, static_cast<int16_t>(height)}, 208, 0,
                  1, font, indices);
    }
    std::vector<uint8_t> palette = palette_or_grey(archive, "PLASMA.PAL");
    return indexed_to_rgb(indices, 320, height, palette, 3);
}

Rgb preview_shapes(const Archive& archive, const StoredEntry& entry) {
    const Shapes shapes = parse_shapes_bytes(entry.data, entry.name);
    const StoredEntry* ball = find_entry(archive, "BALL.GFX");
    std::vector<uint8_t> sprite;
    // The sprite follows a stream header. An absent or too short BALL.GFX leaves sprite empty, and
    // the balls become single dots.
    if (ball && ball->data.size() > stream_header_bytes) sprite.assign(ball->data.begin() + stream_header_bytes, ball->data.end());
    const std::vector<uint8_t> palette = palette_or_grey(archive, "BALL.PAL");
    // Each shape as the balls scene shows it before turning: distance 256, far balls first.
    const int columns = std::min<int>(3, static_cast<int>(shapes.shapes.size()));
    const int rows = (static_cast<int>(shapes.shapes.size()) + columns - 1) / columns;
    Rgb out = make_rgb(320 * columns, 200 * rows);
    for (size_t k = 0; k < shapes.shapes.size(); ++k) {
        std::vector<Point3> points = shapes.shapes[k];
        // The viewer is at z 256, so a smaller z is farther away and is drawn first, letting
        // nearer balls cover it. Balls of equal depth keep their order in the shape.
        std::stable_sort(points.begin(), points.end(), [](const Point3& a, const Point3& b) { return a.z < b.z; });
        std::vector<uint8_t> screen(64000, 0);
        for (const auto& p : points) {
            // d is negative for z below 256, which mirrors both axes: x 50 at z 0 gives -50,
            // column 110; at z 128 it gives -100, column 60. A d of 0 could not be divided by.
            const int d = p.z - 256;
            if (d == 0) continue;
            const int sx = p.x * 256 / d + 160, sy = p.y * 256 / d + 100;
            if (!sprite.empty()) draw_sprite(static_cast<int16_t>(sx - 10), static_cast<int16_t>(sy - 8), sprite, screen);
            else if (sx >= 0 && sx < 320 && sy >= 0 && sy < 200) screen[static_cast<size_t>(sy) * 320 + sx] = 255;
        }
        const Rgb one = indexed_to_rgb(screen, 320, 200, palette, 1);
        // Counting from 0, shape 4 in 3 columns goes to column 1, row 1, so its corner is at 320,
        // 200.
        const int ox = static_cast<int>(k % columns) * 320, oy = static_cast<int>(k / columns) * 200;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) put(out, ox + x, oy + y, &one.pixels[(static_cast<size_t>(y) * 320 + x) * 3]);
    }
    return out;
}

}  // namespace

std::vector<NamedFile> make_previews(const Archive& archive) {
    std::vector<NamedFile> written;
    for (const auto& entry : archive.entries) {
        const EntryFormat format = entry_format(entry.name);
        const std::string file = entry.name + ".png";
        switch (format.kind) {
            case EntryKind::palette: {
                // The entry is indexed directly as a palette here, so its size is checked; there
                // is no grey fallback on this path.
                if (entry.data.size() != 768) throw ToolError(entry.name + " is not a 768-byte palette");
                std::vector<uint8_t> swatches(256 * 256);
                // 16 x 16 squares in index order: x 40, y 20 gives 16 + 2 = 18.
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x) swatches[static_cast<size_t>(y) * 256 + x] = static_cast<uint8_t>((y / 16) * 16 + x / 16);
                written.push_back(save(file, indexed_to_rgb(swatches, 256, 256, entry.data, 2)));
                break;
            }
            case EntryKind::image_records:
            case EntryKind::word_picture: written.push_back(save(file, preview_picture(archive, entry))); break;
            case EntryKind::font: written.push_back(save(file, preview_font(entry))); break;
            case EntryKind::text_screen:
                if (entry.data.size() != 4000) throw ToolError(entry.name + " is not a 4000-byte text screen");
                written.push_back(save(file, preview_screen(entry)));
                break;
            case EntryKind::greetings: written.push_back(save(file, preview_greetings(archive, entry))); break;
            case EntryKind::vectors: written.push_back(save(file, preview_shapes(archive, entry))); break;
            // These have no picture form and add nothing, so the result can hold fewer files than
            // the archive has entries.
            case EntryKind::song:
            case EntryKind::raw: break;
        }
    }
    return written;
}

}  // namespace hollomer::tool
