// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/font.h"

#include <algorithm>

#include "runtime/run_state.h"
#include "resources/archive.h"

namespace hollomer {
namespace {

// Reads a BMF font from the run-wide archive and draws text with it. read_font_header finds the
// entry, checks it and leaves the file at the first glyph byte, where load_font carries on
// reading. load_font puts the four header values in front of the glyphs, and draw_text relies on
// that layout to find each glyph.
struct FontHeader {
    bool valid = false;
    uint8_t width = 0, height = 0, first = 0, last = 0;
};

FontHeader read_font_header(DosFile& archive, std::string_view name) {
    dos_seek(archive, archive_find(archive, name));
    uint8_t magic[3], version[2];
    dos_read(archive, magic);
    dos_read(archive, version);
    FontHeader h;
    if (magic[0] != 'B' || magic[1] != 'M' || magic[2] != 'F' || version[0] != 1 || version[1] != 0)
        return h;
    h.valid = true;
    h.width = dos_read_byte(archive);
    h.height = dos_read_byte(archive);
    h.first = dos_read_byte(archive);
    h.last = dos_read_byte(archive);
    return h;
}

// A font of characters 32 to 127 at 8 x 8 gives 96 x 64 = 6144. When last is below first the
// result is zero or negative, which load_font treats as no glyphs.
int16_t glyph_bytes(const FontHeader& h) {
    return static_cast<int16_t>((h.last - h.first + 1) * h.width * h.height);
}

}  // namespace

int16_t font_size(std::string_view name) {
    FontHeader h = read_font_header(run_state().archive, name);
    if (!h.valid) return 0;
    // Four header bytes precede the glyphs in memory, so this is the index of the font's last
    // byte, one less than its size.
    return static_cast<int16_t>(glyph_bytes(h) + 3);
}

void load_font(std::string_view name, std::span<uint8_t> buffer) {
    DosFile& archive = run_state().archive;
    FontHeader h = read_font_header(archive, name);
    if (!h.valid || buffer.size() < 4) return;
    buffer[0] = h.width;
    buffer[1] = h.height;
    buffer[2] = h.first;
    buffer[3] = h.last;
    int count = std::max<int>(0, glyph_bytes(h));
    for (int i = 0; i < count && 4 + static_cast<size_t>(i) < buffer.size(); ++i)
        buffer[4 + i] = dos_read_byte(archive);
}

// Characters are laid out w - 1 pixels apart by index, and x is then shifted to close the gap
// after each glyph. Because x keeps that shift on return, a caller starting another line must set
// it again. A character outside the font draws nothing but still takes up its w - 1 pixels.
void draw_text(std::string_view text, int16_t& x, int16_t y, TextClip clip, int16_t colour_offset,
               int16_t transparent, int16_t spacing, std::span<const uint8_t> font,
               std::span<uint8_t> destination) {
    if (font.size() < 4) return;
    const int w = font[0], h = font[1], first = font[2], last = font[3];
    const int cell = w * h;
    for (size_t i = 1; i <= text.size(); ++i) {
        const int c = static_cast<uint8_t>(text[i - 1]);
        if (c < first || c > last) continue;
        size_t glyph = 4 + static_cast<size_t>(c - first) * cell;
        for (int col = 0; col < w; ++col) {
            const int px = x + (w - 1) * static_cast<int>(i - 1) + col;
            bool drawn = false;
            for (int row = 0; row < h; ++row) {
                const int py = y + row;
                size_t at = glyph + static_cast<size_t>(col) * h + row;
                // Bytes missing from a short font count as transparent, so they also end the
                // glyph.
                int v = at < font.size() ? font[at] : transparent;
                if (v == transparent) continue;
                // Set before clipping, so a glyph partly outside the clip keeps its full width.
                drawn = true;
                if (clip.left < px && px < clip.right && clip.top < py && py < clip.bottom) {
                    size_t d = static_cast<size_t>(320 * py + px);
                    if (py >= 0 && px >= 0 && d < destination.size())
                        destination[d] = static_cast<uint8_t>(v + colour_offset);
                }
            }
            // With w = 8, spacing 1 and column 5 blank, x drops by 1 and the next glyph starts 6
            // pixels after this one. A space is exempt, as its blank first column would otherwise
            // end it at once.
            if (!drawn && c != ' ') {
                x = static_cast<int16_t>(x + spacing - (w - 1) + col);
                break;
            }
        }
    }
}

}  // namespace hollomer
