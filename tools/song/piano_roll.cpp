#include "piano_roll.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "note_names.h"
#include "song_timing.h"

namespace hollomer {

namespace {

constexpr int semitone_px = 4;
constexpr int lane_margin = 6;

struct Colour { uint8_t r, g, b; };

constexpr std::array<Colour, fmt_channels> channel_colours = {{
    {90, 200, 255}, {255, 90, 70}, {255, 200, 60}, {200, 200, 200},
    {120, 255, 140}, {255, 120, 220}, {170, 140, 255}, {255, 160, 90},
}};

struct Canvas {
    int width, height;
    std::vector<uint8_t>& rgb;
    void put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = c.r; p[1] = c.g; p[2] = c.b;
    }
    void fill(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
};

struct Lane {
    int channel;
    int top;
    int low_note, high_note;
    int height() const { return (high_note - low_note + 1) * semitone_px + 2 * lane_margin; }
};

Lane lane_for(const SongSource& song, int channel, int top) {
    const auto notes = channel_notes(song, channel);
    int lo = 127, hi = 0;
    for (const RollNote& n : notes) {
        lo = std::min(lo, n.note);
        hi = std::max(hi, n.note);
    }
    if (notes.empty()) lo = hi = 48;
    return {channel, top, std::max(0, lo - 2), hi + 2};
}

void draw_lane(const SongSource& song, const SongSchedule& schedule, const Lane& lane, Canvas& canvas) {
    const int h = lane.height();
    canvas.fill(0, lane.top, canvas.width, lane.top + h, {18, 18, 24});
    auto note_y = [&](int note) {
        return lane.top + lane_margin + (lane.high_note - note) * semitone_px;
    };
    for (int note = lane.low_note; note <= lane.high_note; ++note)
        if (fm_note_key(note) % 12 == 0) canvas.fill(0, note_y(note) + semitone_px - 1, canvas.width,
                                                     note_y(note) + semitone_px, {40, 40, 52});
    for (int s = 0; s * timer_ticks_per_second < static_cast<double>(schedule.loop_tick); ++s) {
        const int x = static_cast<int>(std::lrint(s * timer_ticks_per_second));
        canvas.fill(x, lane.top, x + 1, lane.top + h, s % 10 == 0 ? Colour{70, 70, 70} : Colour{34, 34, 40});
    }
    for (const PlayedRow& row : schedule.rows)
        if (row.row == 0) canvas.fill(static_cast<int>(row.tick), lane.top, static_cast<int>(row.tick) + 1,
                                      lane.top + h, {110, 110, 60});
    const Colour c = channel_colours[lane.channel];
    const Colour dim{static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)};
    for (const RollNote& n : channel_notes(song, lane.channel)) {
        const int y = note_y(n.note);
        const int x0 = static_cast<int>(n.start_tick);
        const int x1 = std::max(x0 + 2, static_cast<int>(n.end_tick));
        canvas.fill(x0, y, x1, y + semitone_px - 1, dim);
        canvas.fill(x0, y, x0 + 2, y + semitone_px - 1, c);
    }
    canvas.fill(0, lane.top + h - 1, canvas.width, lane.top + h, {0, 0, 0});
}

}  // namespace

std::vector<RollNote> channel_notes(const SongSource& song, int channel) {
    const auto slots = loaded_slots(song);
    const SongSchedule schedule = song_schedule(song);
    std::vector<RollNote> notes;
    bool open = false;
    for (const PlayedRow& row : schedule.rows) {
        const uint8_t cell = slots[song.order[row.order_pos].slot][row.row][channel];
        if (cell == 0) continue;
        if (open) notes.back().end_tick = row.tick;
        open = cell >= 2;
        if (open) notes.push_back({row.tick, schedule.loop_tick, cell - 2});
    }
    return notes;
}

RollImage draw_piano_roll(const SongSource& song, int channel) {
    const SongSchedule schedule = song_schedule(song);
    std::vector<Lane> lanes;
    int top = 0;
    for (int c = 0; c < fmt_channels; ++c) {
        if (channel >= 0 && c != channel) continue;
        lanes.push_back(lane_for(song, c, top));
        top += lanes.back().height();
    }
    RollImage image;
    image.width = static_cast<int>(schedule.loop_tick) + 1;
    image.height = top;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    Canvas canvas{image.width, image.height, image.rgb};
    for (const Lane& lane : lanes) draw_lane(song, schedule, lane, canvas);
    return image;
}

}  // namespace hollomer
