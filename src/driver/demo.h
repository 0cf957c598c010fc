#pragma once

namespace hollomer {

inline constexpr int demo_scene_count = 8;

// The program: start-up, then the scenes. Ends through end_program.
[[noreturn]] void demo_main();

// Its two halves. Start-up: the archive, the run-wide buffers, the options, the font, the music
// device and the song, ending in mode 13h. Then the scenes in order from the one numbered
// first (0 the intro credits, 7 the end screen, which ends the program).
void demo_start_up();
[[noreturn]] void demo_play_scenes(int first);

}  // namespace hollomer
