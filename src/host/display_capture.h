// The display as the host sees it at a retrace: hashed for the frame log, rendered for
// screenshots and windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/text_render.h"
#include "platform/machine.h"

namespace hollomer {

// "13h" or "text".
const char* display_mode_name(const Machine& m);

// SHA-256 (lower-case hex) of what the display shows: mode 13h as RGB24 through the DAC, text
// mode as page 0 bytes 0-4159, preset row scan, cursor row, column and visibility.
std::string display_sha256(const Machine& m);

struct RenderedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Mode 13h at 320x200; text mode through the ROM font.
RenderedPicture render_display(const Machine& m, const TextRenderOptions& text_options = {});

}  // namespace hollomer
