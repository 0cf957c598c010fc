// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/music.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "resources/text_screen_load.h"
#include "resources/text_transition.h"
#include "scenes/scenes.h"

namespace hollomer {

void end_screen() {
    music_silence();
    set_text_mode();
    set_text_colour(7, 0);
    clear_screen();
    for (int frame = 0; frame < 60; ++frame) wait_retrace();   // a pause on the black screen

    TextScreen blank{};
    TextScreen end_text{};
    load_text_screen("END.SCR", end_text);
    text_screen_reveal(blank, end_text);
    copy_text_page(2, 0);

    // Keys typed during the demo are discarded; none reach the shell.
    while (!read_key().empty()) {
    }
    set_cursor(23, 1);
    end_program(0);
}

}  // namespace hollomer
