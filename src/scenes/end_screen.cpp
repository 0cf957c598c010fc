#include "music/music.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "scenes/scenes.h"

namespace hollomer {

void end_screen() {
    music_silence();
    set_text_mode();
    set_text_colour(7, 0);
    clear_screen();
    end_program(0);
}

}  // namespace hollomer
