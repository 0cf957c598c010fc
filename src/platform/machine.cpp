// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/machine.h"

namespace hollomer {
namespace {

// The default 256-colour palette after a BIOS mode 13h set: the 16 CGA colours, 16 greys, then
// nine blocks of 24 hues (three saturations at three intensities), the last 8 entries black.
std::array<uint8_t, 768> make_default_palette() {
    std::array<uint8_t, 768> p{};
    static const uint8_t cga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p[3 * i + c] = cga[i][c];
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p[3 * (16 + i) + c] = greys[i];
    // Each block walks the colour wheel: blue, magenta, red, yellow, green, cyan and back,
    // between a low and a high level.
    struct Block { uint8_t low, high; };
    static const Block blocks[9] = {{0, 63}, {31, 63}, {45, 63}, {0, 28}, {14, 28},
                                    {20, 28}, {0, 16}, {8, 16},  {11, 16}};
    int e = 32;
    for (const Block& b : blocks) {
        const int steps[4] = {b.low, b.low + (b.high - b.low) / 4, b.low + (b.high - b.low) / 2,
                              b.low + 3 * (b.high - b.low) / 4};
        for (int hue = 0; hue < 24; ++hue) {
            int seg = hue / 4, pos = hue % 4;
            int up = steps[pos], down = pos == 0 ? b.high : steps[4 - pos];
            int r = b.low, g = b.low, bl = b.low;
            switch (seg) {
                case 0: r = up; bl = b.high; break;         // blue -> magenta
                case 1: r = b.high; bl = down; break;       // magenta -> red
                case 2: r = b.high; g = up; break;          // red -> yellow
                case 3: r = down; g = b.high; break;        // yellow -> green
                case 4: g = b.high; bl = up; break;         // green -> cyan
                default: g = down; bl = b.high; break;      // cyan -> blue
            }
            p[3 * e] = static_cast<uint8_t>(r);
            p[3 * e + 1] = static_cast<uint8_t>(g);
            p[3 * e + 2] = static_cast<uint8_t>(bl);
            ++e;
        }
    }
    return p;
}

Machine& machine_instance() {
    static Machine machine;
    return machine;
}

}  // namespace

const std::array<uint8_t, 768>& vga_default_palette() {
    static const std::array<uint8_t, 768> palette = make_default_palette();
    return palette;
}

Machine& pc() { return machine_instance(); }

void reset_machine(TimeSource source) {
    Machine& m = machine_instance();
    m.mode = DisplayMode::text;
    m.vga.fill(0);
    m.text.fill(0);
    for (int i = 0; i < text_columns * text_rows; ++i) m.text[2 * i + 1] = 0x07;
    m.dac = Dac{};
    m.dac.entries = vga_default_palette();
    m.crtc = Crtc{};
    m.console = TextConsole{};
    clock_reset(m.clock, source);
    m.keys.clear();
    m.devices.clear();
    m.hooks = HostHooks{};
}

void announce_retrace_starts(Machine& m) {
    while (m.clock.now_us >= m.clock.next_retrace_start_us) {
        const int64_t n = ++m.clock.retrace_starts_passed;
        m.clock.next_retrace_start_us = retrace_start_us(n + 1);
        if (m.hooks.on_retrace_start) m.hooks.on_retrace_start(n);
    }
}

}  // namespace hollomer
