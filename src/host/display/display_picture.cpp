// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/display/display_picture.h"

#include "platform/display_frame.h"

namespace hollomer {

// Any mode other than 13h is drawn as text, whose width depends on the options. Rows are packed at
// three bytes a pixel, so 320x200 takes 192,000 bytes; the buffer is sized before the renderer
// gets it.
RenderedPicture render_display(const Machine& m, const TextRenderOptions& text_options) {
    RenderedPicture p;
    if (m.mode == DisplayMode::mode13h) {
        p.width = screen_width;
        p.height = screen_height;
        p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
        render_mode13h_rgb24(m, p.rgb);
    } else {
        p.width = text_render_width(text_options);
        p.height = text_render_height;
        p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
        render_text_rgb24(m, text_options, p.rgb);
    }
    return p;
}

}  // namespace hollomer
