// Silence until the music devices exist: every device reports ready, the song has no cells.
#include "music/music.h"

namespace hollomer {

int16_t music_init() { return -1; }
void opl_write(int, int) {}
void midi_out(int) {}
void music_silence() {}
uint16_t probe_sb_base() { return 0x220; }
int16_t song_size(std::string_view, int) { return 0; }
void load_song(std::string_view) {}
void music_seek(int, int) {}
namespace {
uint64_t ticks_polled = 0;
}
void music_tick() { ++ticks_polled; }
uint64_t music_tick_count() { return ticks_polled; }
void reset_music() { ticks_polled = 0; }

}  // namespace hollomer
