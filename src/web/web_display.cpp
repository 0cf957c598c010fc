#include "web/web_display.h"

#include <span>

#include "host/cp437.h"
#include "host/text_render.h"
#include "platform/display_frame.h"

namespace hollomer {

void render_display_rgba(const Machine& m, DisplayPicture& picture) {
    std::vector<uint8_t> rgb;
    if (m.mode == DisplayMode::mode13h) {
        picture.width = screen_width;
        picture.height = screen_height;
        rgb.resize(static_cast<size_t>(screen_width) * screen_height * 3);
        render_mode13h_rgb24(m, rgb);
    } else {
        const TextRenderOptions options = text_blink_phases(m.clock.retraces);
        picture.width = text_render_width(options);
        picture.height = text_render_height;
        rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        render_text_rgb24(m, options, rgb);
    }
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    picture.rgba.resize(4 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        picture.rgba[4 * i] = rgb[3 * i];
        picture.rgba[4 * i + 1] = rgb[3 * i + 1];
        picture.rgba[4 * i + 2] = rgb[3 * i + 2];
        picture.rgba[4 * i + 3] = 0xFF;
    }
}

DisplayBytes display_bytes(const Machine& m) {
    DisplayBytes bytes;
    if (m.mode == DisplayMode::mode13h) {
        bytes.data.resize(static_cast<size_t>(screen_width) * screen_height * 3);
        render_mode13h_rgb24(m, bytes.data);
    } else {
        bytes.data.resize(text_state_bytes);
        text_display_state(m, std::span<uint8_t, text_state_bytes>(bytes.data.data(), text_state_bytes));
    }
    return bytes;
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
    std::string classes = "f" + std::to_string(attribute & 0x0F) + " b" + std::to_string((attribute >> 4) & 7);
    if (attribute & 0x80) classes += " k";
    return "<span class=\"" + classes + "\">";
}

}  // namespace

std::string text_screen_html(const Machine& m) {
    std::string html;
    for (int row = 0; row < text_rows; ++row) {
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

}  // namespace hollomer
