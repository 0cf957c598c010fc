// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_display.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/display/cp437.h"
#include "platform/display_frame.h"

namespace hollomer {

namespace {

// A row's bytes copied in pieces of a fixed size, which the compiler makes plain loads and
// stores: this libc hands every copy of 512 bytes or more to JavaScript, one call each.
void copy_row(uint8_t* to, const uint8_t* from, size_t bytes) {
    constexpr size_t piece = 256;
    size_t i = 0;
    for (; i + piece <= bytes; i += piece) __builtin_memcpy_inline(to + i, from + i, piece);
    std::memcpy(to + i, from + i, bytes - i);
}

// Whether two runs of bytes are equal, compared eight bytes at a time (this libc's memcmp takes
// them one by one).
bool same_bytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    return std::memcmp(a + i, b + i, bytes - i) == 0;
}

}  // namespace

void rgb_to_rgba(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& rgba) {
    // Trailing bytes that make no whole pixel are dropped: 10 bytes give 3 pixels.
    const size_t pixels = rgb.size() / 3;
    rgba.resize(4 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 0xFF;
    }
}

void mode13h_to_rgba(const Machine& m, std::vector<uint8_t>& rgba, int first_row, int end_row) {
    // Each of the 256 colours as its four bytes, then one table look-up per pixel.
    std::array<uint8_t, 4 * 256> colours;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) colours[4 * i + c] = widen_dac(m.dac.entries[3 * i + c]);
        colours[4 * i + 3] = 0xFF;
    }
    rgba.resize(4 * m.vga.size());
    const size_t from = static_cast<size_t>(first_row) * screen_width;
    const size_t end = static_cast<size_t>(end_row) * screen_width;
    uint8_t* out = rgba.data() + 4 * from;
    for (size_t i = from; i < end; ++i) {
        std::memcpy(out, &colours[4 * m.vga[i]], 4);
        out += 4;
    }
}

PictureBox changed_box(std::span<const uint8_t> before, std::span<const uint8_t> after, int width, int pixel_bytes) {
    const size_t p = static_cast<size_t>(pixel_bytes);
    const size_t w = static_cast<size_t>(width);
    const size_t rows = after.size() / (p * w);
    size_t top = rows, bottom = 0, left = w, right = 0;
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* a = &before[p * y * w];
        const uint8_t* b = &after[p * y * w];
        if (same_bytes(a, b, p * w)) continue;
        top = std::min(top, y);
        bottom = y + 1;
        // The row's first and last differing pixels (only those outside the box so far matter).
        size_t x = 0;
        while (x < left && std::memcmp(a + p * x, b + p * x, p) == 0) ++x;
        left = std::min(left, x);
        size_t end = w;
        while (end > right && std::memcmp(a + p * (end - 1), b + p * (end - 1), p) == 0) --end;
        right = std::max(right, end);
    }
    if (bottom == 0) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

std::pair<int, int> scaled_rows_of(const ScaleTaps& rows, int source_row, int count) {
    const int n = static_cast<int>(rows.first.size());
    int first = n, end = 0;
    for (int i = 0; i < n; ++i) {
        const int from = rows.first[static_cast<size_t>(i)];
        const int taps = rows.offset[static_cast<size_t>(i) + 1] - rows.offset[static_cast<size_t>(i)];
        if (from < source_row + count && from + taps > source_row) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    return first < end ? std::pair{first, end} : std::pair{0, 0};
}

void scale_rows_rgba(const std::vector<uint8_t>& rgba, int width, const ScaleTaps& rows, std::vector<uint8_t>& out,
                     int first_row, int end_row) {
    const size_t row_bytes = 4 * static_cast<size_t>(width);
    out.resize(row_bytes * rows.first.size());
    constexpr uint32_t half = 1u << (scale_weight_bits - 1);
    for (size_t i = static_cast<size_t>(first_row); i < static_cast<size_t>(end_row); ++i) {
        const int32_t begin = rows.offset[i], taps = rows.offset[i + 1] - begin;
        const uint8_t* from = &rgba[row_bytes * static_cast<size_t>(rows.first[i])];
        uint8_t* to = &out[row_bytes * i];
        // Growing, a row takes one source row or two neighbours: those ways are the quick ones.
        if (taps == 1) {
            copy_row(to, from, row_bytes);
        } else if (taps == 2) {
            // Two pixels' four bytes at once, two bytes to a 32-bit word (16 bits apart), with the
            // weights in 256ths: enough for a picture on a screen.
            const uint32_t w0 = (rows.weights[begin] * 256u + half) >> scale_weight_bits, w1 = 256 - w0;
            for (size_t x = 0; x < row_bytes; x += 4) {
                uint32_t a, b;
                std::memcpy(&a, from + x, 4);
                std::memcpy(&b, from + row_bytes + x, 4);
                const uint32_t even = (a & 0x00FF00FFu) * w0 + (b & 0x00FF00FFu) * w1 + 0x00800080u;
                const uint32_t odd = ((a >> 8) & 0x00FF00FFu) * w0 + ((b >> 8) & 0x00FF00FFu) * w1 + 0x00800080u;
                const uint32_t c = ((even >> 8) & 0x00FF00FFu) | (odd & 0xFF00FF00u);
                std::memcpy(to + x, &c, 4);
            }
        } else {
            for (size_t b = 0; b < row_bytes; ++b) {
                uint32_t sum = half;
                for (int32_t k = 0; k < taps; ++k) sum += rows.weights[begin + k] * from[row_bytes * static_cast<size_t>(k) + b];
                to[b] = static_cast<uint8_t>(sum >> scale_weight_bits);
            }
        }
    }
}

namespace {

void append_escaped(std::string& out, char32_t c) {
    switch (c) {
        case U'<': out += "&lt;"; return;
        case U'>': out += "&gt;"; return;
        case U'&': out += "&amp;"; return;
        default: append_utf8(out, c);
    }
}

std::string span_open(uint8_t attribute) {
    // Attribute 0x9E gives foreground 14, background 1 and the blink class: "f14 b1 k".
    std::string classes = "f" + std::to_string(attribute & 0x0F) + " b" + std::to_string((attribute >> 4) & 7);
    if (attribute & 0x80) classes += " k";
    return "<span class=\"" + classes + "\">";
}

}  // namespace

std::string text_screen_html(const Machine& m) {
    std::string html;
    for (int row = 0; row < text_rows; ++row) {
        // No attribute byte equals -1, so every row opens a span at its first cell, and the close
        // after the column loop has one to match.
        int current = -1;
        for (int column = 0; column < text_columns; ++column) {
            const size_t cell = 2 * static_cast<size_t>(row * text_columns + column);
            const uint8_t attribute = m.text[cell + 1];
            if (attribute != current) {
                if (current >= 0) html += "</span>";
                html += span_open(attribute);
                current = attribute;
            }
            append_escaped(html, cp437_to_unicode(m.text[cell]));
        }
        html += "</span>";
        if (row + 1 < text_rows) html += "\n";
    }
    return html;
}

std::string text_screen_text(const Machine& m) {
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column)
            append_utf8(text, cp437_to_unicode(m.text[2 * static_cast<size_t>(row * text_columns + column)]));
        // The last row gets no newline, so 25 rows hold 24.
        if (row + 1 < text_rows) text += "\n";
    }
    return text;
}

}  // namespace hollomer
