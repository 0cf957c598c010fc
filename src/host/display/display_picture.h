// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Display: how the emulated display looks to the host: the VGA's text-mode font rendering, CP437 as
// Unicode, and the whole display as an RGB picture for screenshots and windows.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/text_render.h"
#include "platform/machine.h"

namespace hollomer {

struct RenderedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Mode 13h at 320x200; text mode through the ROM font.
RenderedPicture render_display(const Machine& m, const TextRenderOptions& text_options = {});

}  // namespace hollomer
