// The display as the page shows it: RGBA pictures for a canvas, the bytes the frame log hashes,
// and the text screen as HTML text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace hollomer {

struct DisplayPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Mode 13h at 320x200 through the DAC; text mode at 720x400 through the ROM font, blinking by
// the retrace count as the VGA does.
void render_display_rgba(const Machine& m, DisplayPicture& picture);

// What the frame log hashes: mode 13h as RGB24 through the DAC, text mode as page 0 bytes
// 0-4159, the preset row scan, cursor row, column and visibility.
struct DisplayBytes {
    std::vector<uint8_t> data;
};
DisplayBytes display_bytes(const Machine& m);

// The 80x25 text screen as HTML: one line per row, CP437 characters as Unicode, each run of one
// attribute a <span class="fN bN"> (foreground and background colour numbers, "k" when it
// blinks).
std::string text_screen_html(const Machine& m);

}  // namespace hollomer
