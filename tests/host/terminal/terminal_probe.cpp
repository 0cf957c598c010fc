// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small program for the terminal end-to-end test: shows a text page until Enter, then a mode
// 13h picture until Esc, through the terminal front end, in real time as the demo would. With
// the argument "abort" it crashes on Enter instead.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/front_end.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "platform/program_end.h"

using namespace hollomer;

namespace {

void wait_for_key(const std::string& wanted) {
    for (;;) {
        wait_retrace();
        std::string key = read_key();
        if (key == wanted) return;
    }
}

void draw_picture() {
    set_graphics_mode();
    // Colours 16-31 of the default palette are a grey ramp: bands across the screen.
    for (int band = 0; band < 16; ++band)
        fill_rectangle(band * 20, 0, band * 20 + 19, 199, static_cast<uint8_t>(16 + band));
    fill_rectangle(0, 80, 319, 119, 4);   // a red bar across the middle
    // A white diagonal: its edges fall inside cells, which then show both halves.
    for (int x = 0; x < 320; ++x) fill_rectangle(x, x * 5 / 8, x, x * 5 / 8 + 3, 15);
}

}  // namespace

int main(int argc, char** argv) {
    const bool crash = argc > 1 && std::string(argv[1]) == "abort";
    HostOptions options;
    std::string why_not;
    auto front_end = open_terminal_front_end(options, why_not);
    if (!front_end) {
        std::fprintf(stderr, "probe: %s\n", why_not.c_str());
        return 3;
    }
    reset_machine(TimeSource::real_time);
    Machine& m = pc();
    m.hooks.on_retrace = [&] {
        front_end->present(m);
        front_end->poll_input(m);
    };
    m.hooks.on_key_poll_empty = [&] { front_end->poll_input(m); };
    int status = 0;
    try {
        set_text_mode();
        set_text_colour(14, 1);
        clear_screen();
        print_line("TERMINAL PROBE");
        print_line("Press Enter");
        wait_for_key("\r");
        if (crash) std::abort();
        draw_picture();
        wait_for_key("\x1b");
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    front_end->close(m, status);
    std::printf("probe ended %d\n", status);
    return status;
}
