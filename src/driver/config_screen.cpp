// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/config_screen.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "platform/program_end.h"
#include "resources/text_screen_load.h"
#include "resources/text_transition.h"

namespace hollomer {
namespace {

// Edits the three start settings in text mode, on three menus and a start button laid over a
// picture. The loop draws the whole state, waits for one key and changes either the selection or a
// working copy of a setting. Selection numbers double as indexes into the menus table, with the
// start button after the last menu. Settings are handled as item numbers, cast from and back to
// their enums, so the items must stay in the order of the enum values.
constexpr int music_menu = 0;
constexpr int vsync_menu = 1;
constexpr int oldskool_menu = 2;
constexpr int start_button = 3;

struct Menu {
    int row;                     // of the heading; the items follow on the next rows
    const char* heading;
    const char* items[4];
    int item_count;
};

constexpr Menu menus[3] = {
    {5, " Music Device ", {"None", "Adlib", "Sound Blaster", "MPU-401 (MIDI)"}, 4},
    {12, " Wait for Vertical Retrace ", {"Never", "During Fades Only", "When Necessary", "Always"}, 4},
    {18, " Enable OldSk00L Graphics ", {"No", "Yes"}, 2},
};

void heading_colours(bool selected) {
    if (selected) set_text_colour(0, 2);
    else set_text_colour(10, 0);
}

void draw_menu(const Menu& menu, bool selected, int value) {
    set_cursor(menu.row, 6);
    heading_colours(selected);
    print_line(menu.heading);
    for (int item = 0; item < menu.item_count; ++item) {
        // Only the column is set; print_line has already moved on to the next row.
        set_cursor(std::nullopt, 4);
        set_text_colour(item == value ? 15 : 2, 0);
        print_line(menu.items[item]);
    }
}

void draw_screen(int selection, int device, int vsync, int oldskool) {
    draw_menu(menus[music_menu], selection == music_menu, device);
    draw_menu(menus[vsync_menu], selection == vsync_menu, vsync);
    draw_menu(menus[oldskool_menu], selection == oldskool_menu, oldskool);
    set_cursor(23, 31);
    heading_colours(selection == start_button);
    print_text(" Enter the Meridian ");
}

std::string wait_for_key() {
    // read_key gives an empty string while no key is waiting, so this polls until one comes.
    std::string key;
    while (key.empty()) key = read_key();
    return key;
}

// Keys without a character come as a zero and a scan code: 'H' (0x48) is Up, 'P' (0x50) is Down.
bool extended(const std::string& key, char scan) {
    return key.size() == 2 && key[0] == '\0' && key[1] == scan;
}

}  // namespace

void run_config_screen(MusicDevice& music_device, VsyncMode& vsync_mode, int16_t& oldskool) {
    TextScreen saved{};
    TextScreen picture{};
    // The system's screen is copied first, since the mode change and the clearing below would lose
    // it.
    auto page0 = text_page(0);
    std::copy_n(page0.begin(), text_screen_bytes, saved.begin());
    load_text_screen("CONFIG.SCR", picture);

    set_text_mode();
    clear_screen();
    set_cursor(1, 1, false);
    text_screen_reveal(saved, picture);
    copy_text_page(2, 0);

    int device = static_cast<int>(music_device);
    int vsync = static_cast<int>(vsync_mode);
    int old = oldskool;
    int selection = start_button;
    for (;;) {
        draw_screen(selection, device, vsync, old);
        const std::string key = wait_for_key();
        if (extended(key, 'H')) {
            selection = selection == 0 ? 3 : selection - 1;
        } else if (extended(key, 'P')) {
            selection = selection == 3 ? 0 : selection + 1;
        } else if (key == "\r" || key == " ") {
            if (selection == start_button) break;
            // The divisor is the item count of these menus, so item 3 is followed by item 0. A
            // menu that gains an item needs it changed too.
            if (selection == music_menu) device = (device + 1) % 4;
            else if (selection == vsync_menu) vsync = (vsync + 1) % 4;
            else old = old == 0 ? 1 : 0;
        } else if (key == "\x1b") {
            set_text_colour(7, 0);
            clear_screen();
            end_program(0);
        }
    }

    // Zeroed, the buffer now serves as the blank screen that replaces the picture.
    saved.fill(0);
    text_screen_reveal(picture, saved);
    // The caller's values change only here, once the start button has ended the loop; Esc ends the
    // program with them untouched.
    music_device = static_cast<MusicDevice>(device);
    vsync_mode = static_cast<VsyncMode>(vsync);
    oldskool = static_cast<int16_t>(old);
}

}  // namespace hollomer
