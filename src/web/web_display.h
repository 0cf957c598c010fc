// The display as the page shows it: RGBA pictures for a canvas, and the text screen as HTML
// text.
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

// The 80x25 text screen as HTML: one line per row, CP437 characters as Unicode, each run of one
// attribute a <span class="fN bN"> (foreground and background colour numbers, "k" when it
// blinks).
std::string text_screen_html(const Machine& m);

// The same 80x25 characters as plain text (rows separated by "\n"), for reading the screen.
std::string text_screen_text(const Machine& m);

}  // namespace hollomer
