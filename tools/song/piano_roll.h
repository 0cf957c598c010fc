// Piano-roll pictures of a song for review: time across (one pixel per timer tick), pitch up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_data.h"

namespace hollomer {

struct RollNote {
    int64_t start_tick = 0;
    int64_t end_tick = 0;   // the next event on the channel, or the end of the pass
    int note = 0;           // cell - 2
};

// The notes a channel plays in one pass of the order list.
std::vector<RollNote> channel_notes(const SongSource& song, int channel);

struct RollImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// One channel's roll, or all eight stacked (channel < 0). Grid: a line at every order entry,
// a faint one every second, a faint line at every C.
RollImage draw_piano_roll(const SongSource& song, int channel);

}  // namespace hollomer
