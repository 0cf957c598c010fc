// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace hollomer {

inline constexpr int demo_scene_count = 8;

// Open HOLLOMER.BIN in the DOS directory as the program does first, with its structure check.
// Returns what is wrong in one line ("Cannot find HOLLOMER.BIN", "HOLLOMER.BIN is empty",
// "HOLLOMER.BIN cannot be read: it is a directory", "HOLLOMER.BIN is damaged: ..."), the file
// then closed, or an empty string with the file open. The host asks before the program runs,
// so that such an archive is reported before a window opens.
std::string open_demo_archive(DosFile& file);

// The program: start-up, then the scenes. Ends through end_program.
[[noreturn]] void demo_main();

// Its two halves. Start-up: the archive, the run-wide buffers, the options, the font, the music
// device and the song, ending in mode 13h. Then the scenes in order from the one numbered
// first (0 the intro credits, 7 the end screen, which ends the program).
void demo_start_up();
[[noreturn]] void demo_play_scenes(int first);

// The scenes' names as the driver announces them, in play order; the end screen is last.
std::span<const std::string_view> demo_scene_names();

// The last scene: the music stops, the end text rises, the program ends. A host that ends the
// show early calls it in place of the rest.
[[noreturn]] void demo_end_screen();

// Thrown by a host's hook during the scenes to end the show early (the viewer's Esc): the scene
// playing unwinds and the end screen comes, as at the show's end.
struct EndShowRequest {};

// demo_main, where an EndShowRequest during the scenes brings the end screen in place of the
// rest. One thrown during the end screen goes on to the caller.
[[noreturn]] void demo_main_ending_on_request();

}  // namespace hollomer
