// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_frame.h"

#include <algorithm>

#include "platform/display_frame.h"

namespace hollomer {
namespace {

// The top byte is always 0xFF, opaque: 0x12, 0x34, 0x56 give 0xFF123456.
constexpr uint32_t argb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace

void dac_to_argb32(const Dac& dac, std::span<uint32_t, 256> out) {
    for (int i = 0; i < 256; ++i)
        out[i] = argb(widen_dac(dac.entries[3 * i]), widen_dac(dac.entries[3 * i + 1]),
                      widen_dac(dac.entries[3 * i + 2]));
}

void mode13h_to_argb32(const Machine& m, std::span<uint32_t, mode13h_pixels> out) {
    uint32_t colours[256];
    // The palette is converted once, leaving one lookup for each of the 64000 pixels.
    dac_to_argb32(m.dac, colours);
    const uint8_t* in = m.vga.data();
    for (int i = 0; i < mode13h_pixels; ++i) out[i] = colours[in[i]];
}

// The division rounds down, so the repeated text never exceeds a picture at least as large as the
// text: 1440x1080 with text 720 wide gives 2 across and 1080 / 400 = 2 down. A smaller picture
// still gets 1, and a text width of 0 leaves across at 1.
TextRepeat text_repeat_for(const PictureRect& picture, int text_width) {
    TextRepeat r;
    if (text_width > 0) r.across = std::max(1, picture.width / text_width);
    r.down = std::max(1, picture.height / text_render_height);
    return r;
}

void text_to_argb32(const Machine& m, const TextRenderOptions& options, TextRepeat repeat,
                    std::vector<uint8_t>& rgb, std::span<uint32_t> out) {
    const int width = text_render_width(options);
    const size_t out_width = static_cast<size_t>(width) * repeat.across;
    // When out is too small or a repeat is below 1, out is left untouched.
    if (repeat.across < 1 || repeat.down < 1 ||
        out.size() < out_width * text_render_height * repeat.down)
        return;
    rgb.resize(static_cast<size_t>(width) * text_render_height * 3);
    render_text_rgb24(m, options, rgb);
    uint32_t* o = out.data();
    for (int y = 0; y < text_render_height; ++y) {
        const uint8_t* in = &rgb[static_cast<size_t>(y) * width * 3];
        // The first copy of the text row starts here; it is the source for the copies below.
        uint32_t* row = o;
        for (int x = 0; x < width; ++x, in += 3) {
            const uint32_t c = argb(in[0], in[1], in[2]);
            for (int k = 0; k < repeat.across; ++k) *o++ = c;
        }
        // The first copy is already written, so down - 1 remain; o ends at the start of the next
        // text row.
        for (int k = 1; k < repeat.down; ++k, o += out_width) std::copy_n(row, out_width, o);
    }
}

}  // namespace hollomer
