// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/demo.h"

#include <algorithm>
#include <array>
#include <string>

#include "driver/options.h"
#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"
#include "music/music.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "resources/archive_check.h"
#include "resources/font.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

// Runs the demo from start-up to the end screen. demo_start_up fills the run state in a fixed
// order (archive, font buffer, options, music device, song), and demo_play_scenes then walks the
// scene table. A fault found on the way is printed as one line and ends the program with code 1.
// open_demo_archive only reports its fault as text, so a caller can ask without the program
// ending.
constexpr const char* archive_name = "HOLLOMER.BIN";
constexpr const char* font_name = "DEMOFONT.BMF";
constexpr const char* song_name = "HOLLOMER.FMT";

void open_archive() {
    if (const std::string fault = open_demo_archive(run_state().archive); !fault.empty()) {
        print_line(fault);
        end_program(1);
    }
}

struct Scene {
    void (*play)();
    const char* name;
};

// The position here is the scene's number and its place in the show. The array's size is fixed by
// demo_scene_count: with fewer rows than that, the rest would hold null functions that
// demo_play_scenes would call.
constexpr Scene scenes[demo_scene_count] = {
    {intro_credits, "intro_credits"},       {space_poem, "space_poem"},
    {vector_balls, "vector_balls"},         {fire_bands, "fire_bands"},
    {rotating_floor, "rotating_floor"},     {plasma_greetings, "plasma_greetings"},
    {flag_memorial, "flag_memorial"},       {end_screen, "end_screen"},
};

constexpr std::array<std::string_view, demo_scene_count> names_in_order() {
    std::array<std::string_view, demo_scene_count> names{};
    for (int k = 0; k < demo_scene_count; ++k) names[static_cast<size_t>(k)] = scenes[k].name;
    return names;
}

// Kept at namespace scope so that the span handed out by demo_scene_names stays valid for the
// whole run.
constexpr auto scene_name_list = names_in_order();

}  // namespace

std::span<const std::string_view> demo_scene_names() { return scene_name_list; }

void demo_end_screen() { demo_play_scenes(demo_scene_count - 1); }

// The try block covers start-up too, so a request thrown there also leads to the end screen.
void demo_main_ending_on_request() {
    try {
        demo_main();
    } catch (const EndShowRequest&) {
        demo_end_screen();
    }
}

std::string open_demo_archive(DosFile& file) {
    const std::string archive = archive_name;
    std::string error;
    const bool opened = dos_open(file, archive, error);
    // No archive, and none could be created here (a directory that cannot be written): the
    // same message as for the empty file that opening would have made.
    if (!opened && file.missing) return "Cannot find " + archive;
    if (!opened) return archive + " cannot be read: " + error;
    if (file.length == 0) {
        // Only the file that opening made is taken away again; one that was there is the
        // user's, and is left as it was.
        const bool made_here = file.created;
        // The flag was copied beforehand, so the answer does not depend on what closing leaves in
        // file. The close comes before the deletion.
        dos_close(file);
        if (made_here) dos_delete(archive);
        return made_here ? "Cannot find " + archive : archive + " is empty";
    }
    if (const std::string fault = archive_file_fault(file); !fault.empty()) {
        dos_close(file);
        return archive + " is damaged: " + fault;
    }
    return {};
}

void demo_start_up() {
    RunState& run = run_state();
    open_archive();

    int n = font_size(font_name);
    // Two bytes for each of n + 1 elements: n = 99 gives 200 bytes. A negative n counts as 0 and
    // still leaves 2 bytes.
    run.font.assign(2 * (static_cast<size_t>(n < 0 ? 0 : n) + 1), 0);
    reserve_pattern_cells(run.pattern_cells, 0, 0);
    seed_random();
    choose_options();
    build_trig_tables();
    load_font(font_name, run.font);
    set_graphics_mode();
    // Here -1 means success. The device must have been chosen by now, as choose_options is what
    // stores it in the run state.
    if (music_init() != -1) {
        print_line("Couldn't init music device!");
        end_program(1);
    }
    // The song is sized first, so that the cells are reserved before load_song fills them.
    int last_slot = song_size(song_name, 0);
    int last_row = song_size(song_name, 1);
    reserve_pattern_cells(run.pattern_cells, last_slot, last_row);
    load_song(song_name);
    set_graphics_mode();
}

void demo_play_scenes(int first) {
    // A negative first starts at scene 0; one past the last scene plays nothing and goes straight
    // to end_program.
    for (int k = std::max(first, 0); k < demo_scene_count; ++k) {
        announce_scene(scenes[k].name);
        scenes[k].play();
    }
    end_program(0);   // not reached: the end screen ends the program
}

void demo_main() {
    demo_start_up();
    demo_play_scenes(0);
}

}  // namespace hollomer
