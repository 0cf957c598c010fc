// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "piano_roll.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "note_names.h"
#include "platform/rom_font.h"
#include "song_timing.h"

namespace hollomer {

namespace {

// Paints a song as an RGB picture, one column per timer tick. draw_piano_roll measures first: it
// stacks a lane for each chosen channel under the scene strip and takes the picture's size from
// the lanes, the song's length and the scene labels. Only then does it allocate the pixels and
// paint through a Canvas: lanes, time axis, scene lines, in that order because later paint covers
// earlier. channel_notes supplies both a lane's pitch range and its bars, and
// scene_starts_from_frame_log makes a scene list of the kind draw_piano_roll takes.
constexpr int semitone_px = 4;
constexpr int lane_margin = 6;
constexpr int lane_title = 11;   // the instrument's name at the top of a lane
constexpr int glyph_px = 8;
constexpr int rows_per_bar = 16;

struct Colour { uint8_t r, g, b; };

constexpr std::array<Colour, fmt_channels> channel_colours = {{
    {90, 200, 255}, {255, 90, 70}, {255, 200, 60}, {200, 200, 200},
    {120, 255, 140}, {255, 120, 220}, {170, 140, 255}, {255, 160, 90},
}};
constexpr Colour label_colour{190, 190, 200};
constexpr Colour scene_colour{240, 240, 110};

// Holds the pixels by reference: the vector must outlive the canvas and already have width *
// height * 3 bytes when put is called.
struct Canvas {
    int width, height;
    std::vector<uint8_t>& rgb;
    void put(int x, int y, Colour c) {
        // Clipping here lets callers draw lines and labels that run over an edge; without it a
        // pixel beyond the right edge would land on the next row.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = c.r; p[1] = c.g; p[2] = c.b;
    }
    // The ranges are half-open, so x to x + 1 is a line one pixel wide, and x1 <= x0 paints
    // nothing.
    void fill(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
    // Text in the VGA's 8x8 ROM font, top left at (x, y).
    void text(int x, int y, const std::string& s, Colour c) {
        for (size_t i = 0; i < s.size(); ++i)
            for (int row = 0; row < glyph_px; ++row) {
                // Where char is signed, a byte above 0x7F would be a negative index without the
                // cast. Bit 7 of a font row is its leftmost pixel.
                const uint8_t bits = rom_font_8x8[static_cast<uint8_t>(s[i])][row];
                for (int col = 0; col < glyph_px; ++col)
                    if (bits & (0x80 >> col)) put(x + static_cast<int>(i) * glyph_px + col, y + row, c);
            }
    }
};

int text_width(const std::string& s) { return static_cast<int>(s.size()) * glyph_px; }

struct Lane {
    int channel;
    int top;
    int low_note, high_note;
    int height() const { return lane_title + (high_note - low_note + 1) * semitone_px + 2 * lane_margin; }
    // Higher notes lie nearer the top: with top 22 and high_note 50, note 48 starts at 22 + 11 + 6
    // + 2 * 4 = 47.
    int note_y(int note) const { return top + lane_title + lane_margin + (high_note - note) * semitone_px; }
};

Lane lane_for(const SongSource& song, int channel, int top) {
    const auto notes = channel_notes(song, channel);
    // The bounds start crossed over, so the first note sets both.
    int lo = 127, hi = 0;
    for (const RollNote& n : notes) {
        lo = std::min(lo, n.note);
        hi = std::max(hi, n.note);
    }
    // A silent channel still gets a lane, notes 46 to 50; the crossed bounds would give it a
    // negative height.
    if (notes.empty()) lo = hi = 48;
    return {channel, top, std::max(0, lo - 2), hi + 2};
}

// Seconds and bars of the time axis, order entries: the vertical lines every lane shares.
void draw_time_grid(const SongSchedule& schedule, int top, int bottom, Canvas& canvas) {
    for (int s = 0; s * timer_ticks_per_second < static_cast<double>(schedule.loop_tick); ++s) {
        // Each second is rounded from time 0, so rounding errors don't add up: at 18.2065 ticks a
        // second, second 10 is tick 182.065 and falls in column 40 + 182.
        const int x = roll_label_width + static_cast<int>(std::lrint(s * timer_ticks_per_second));
        canvas.fill(x, top, x + 1, bottom, s % 10 == 0 ? Colour{70, 70, 70} : Colour{34, 34, 40});
    }
    for (const PlayedRow& row : schedule.rows) {
        const int x = roll_label_width + static_cast<int>(row.tick);
        // Row 0 is tested first because it is also a multiple of 16; the start of an order entry
        // must show as such and not as a plain bar.
        if (row.row == 0) canvas.fill(x, top, x + 1, bottom, {110, 110, 60});
        else if (row.row % rows_per_bar == 0) canvas.fill(x, top, x + 1, bottom, {44, 44, 64});
    }
}

// Paints from back to front: background, C lines with their labels, time grid, note bars, title,
// and last the black line that parts this lane from the next.
void draw_lane(const SongSource& song, const SongSchedule& schedule, const Lane& lane, Canvas& canvas) {
    const int h = lane.height();
    const int bottom = lane.top + h;
    canvas.fill(roll_label_width, lane.top, canvas.width, bottom, {18, 18, 24});
    // Notes are named and the Cs found by the pitch the channel's instrument sounds.
    const double pitch_factor = instrument_pitch_factor(song.instruments[lane.channel]);
    const int key_offset = instrument_key_offset(song.instruments[lane.channel]);
    bool labelled = false;
    for (int note = lane.low_note; note <= lane.high_note; ++note) {
        // MIDI keys divisible by 12 are Cs. At a pitch factor of 1, note 47 sounds as key 60 and
        // gets a line; at factor 2 the same note is key 72, again a C, but named an octave higher.
        if (fm_note_key(note, pitch_factor) % 12 != 0) continue;
        const int y = lane.note_y(note);
        // The line takes the lowest of the semitone's four pixels, which the note bars leave free,
        // so it stays visible between them.
        canvas.fill(roll_label_width, y + semitone_px - 1, canvas.width, y + semitone_px, {40, 40, 52});
        canvas.text(2, y + semitone_px / 2 - glyph_px / 2, cell_token(static_cast<uint8_t>(note + 2), key_offset), label_colour);
        labelled = true;
    }
    // A lane without a C names its lowest note.
    if (!labelled) {
        // low_note normally lies two semitones under the lowest note played, the margin lane_for
        // adds, so adding 2 leads back to that note.
        const int low = std::min(lane.low_note + 2, lane.high_note);
        canvas.text(2, lane.note_y(low) + semitone_px / 2 - glyph_px / 2, cell_token(static_cast<uint8_t>(low + 2), key_offset),
                    label_colour);
    }
    draw_time_grid(schedule, lane.top, bottom, canvas);
    const Colour c = channel_colours[lane.channel];
    const Colour dim{static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)};
    for (const RollNote& n : channel_notes(song, lane.channel)) {
        const int y = lane.note_y(n.note);
        const int x0 = roll_label_width + static_cast<int>(n.start_tick);
        // A note is at least two pixels wide, or a very short one would vanish.
        const int x1 = std::max(x0 + 2, roll_label_width + static_cast<int>(n.end_tick));
        canvas.fill(x0, y, x1, y + semitone_px - 1, dim);
        // The bright first two pixels mark the attack; without them, repeated notes of one pitch
        // would merge into a single bar.
        canvas.fill(x0, y, x0 + 2, y + semitone_px - 1, c);
    }
    const std::string title = std::to_string(lane.channel) + " " + song.instruments[lane.channel].name;
    // Clears a box behind the title so that grid lines don't cross its letters.
    canvas.fill(roll_label_width + 1, lane.top + 1, roll_label_width + 3 + text_width(title), lane.top + lane_title, {18, 18, 24});
    canvas.text(roll_label_width + 2, lane.top + 2, title, c);
    canvas.fill(0, bottom - 1, canvas.width, bottom, {0, 0, 0});
}

// Under the lanes: a tick every second, "10 s" every ten; bar numbers under every fourth bar.
void draw_time_axis(const SongSchedule& schedule, int top, Canvas& canvas) {
    canvas.text(2, top + 3, "s", label_colour);
    canvas.text(2, top + 17, "bar", label_colour);
    for (int s = 0; s * timer_ticks_per_second < static_cast<double>(schedule.loop_tick); ++s) {
        const int x = roll_label_width + static_cast<int>(std::lrint(s * timer_ticks_per_second));
        const bool tenth = s % 10 == 0;
        canvas.fill(x, top, x + 1, top + (tenth ? 4 : 2), label_colour);
        if (tenth) canvas.text(x + 2, top + 3, std::to_string(s), label_colour);
    }
    int bar = 0;
    for (const PlayedRow& row : schedule.rows) {
        // Row 0 of each order entry starts a new bar, even when the pattern before it ended in
        // mid-bar: a 24-row entry counts as two bars.
        if (row.row % rows_per_bar != 0) continue;
        const int x = roll_label_width + static_cast<int>(row.tick);
        canvas.fill(x, top + 14, x + 1, top + (bar % 4 == 0 ? 18 : 16), label_colour);
        if (bar % 4 == 0) canvas.text(x + 2, top + 18, std::to_string(bar + 1), label_colour);
        ++bar;
    }
}

// A name that would run into the one before it goes on the second row.
void draw_scene_starts(const std::vector<SceneStart>& scenes, int lanes_bottom, Canvas& canvas) {
    // Where the last name on each text row ends, in pixels; the start value lies far enough left
    // for the first name to fit on row 0.
    int row_end[2] = {-1000, -1000};
    for (const SceneStart& s : scenes) {
        const int x = roll_label_width + static_cast<int>(s.tick);
        // A five-letter name at tick 0 runs from column 42 to 82, so the next name stays on row 0
        // only if its text starts beyond column 86, that is from tick 45 on.
        const int row = x + 2 > row_end[0] + 4 ? 0 : 1;
        row_end[row] = x + 2 + text_width(s.name);
        canvas.fill(x, row * (glyph_px + 2), x + 1, lanes_bottom, scene_colour);
        canvas.text(x + 2, 2 + row * (glyph_px + 2), s.name, scene_colour);
    }
}

}  // namespace

std::vector<RollNote> channel_notes(const SongSource& song, int channel) {
    const auto slots = loaded_slots(song);
    const SongSchedule schedule = song_schedule(song);
    std::vector<RollNote> notes;
    bool open = false;
    for (const PlayedRow& row : schedule.rows) {
        const uint8_t cell = slots[song.order[row.order_pos].slot][row.row][channel];
        // An empty cell changes nothing: the note before it goes on sounding.
        if (cell == 0) continue;
        // A note off and a new note both end the one that is sounding, since a channel plays one
        // note at a time.
        if (open) notes.back().end_tick = row.tick;
        open = cell >= 2;
        // The end is set to the end of the pass for now and stays so if no later event on the
        // channel cuts the note short.
        if (open) notes.push_back({row.tick, schedule.loop_tick, cell - 2});
    }
    return notes;
}

std::vector<SceneStart> scene_starts_from_frame_log(const std::string& text) {
    constexpr int64_t frame_log_tick_limit = 16384;   // 15 minutes
    constexpr size_t frame_log_name_limit = 32;
    std::vector<SceneStart> scenes;
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    int64_t last = 0, elapsed = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        if (line.rfind("scene ", 0) != 0) continue;
        std::istringstream words(line);
        std::string word, name;
        int64_t retrace = 0, tick = -1;
        // The tick starts at -1 and must parse as a 16-bit count; anything outside 0 to 0xFFFF
        // would break the wrap arithmetic below.
        if (!(words >> word >> name >> retrace >> tick) || tick < 0 || tick > 0xFFFF)
            throw std::runtime_error("frame log line " + std::to_string(line_number) + ": not a scene line: " + line);
        if (scenes.empty()) last = tick;
        // The mask undoes a wrap of the 16-bit count: from 65530 to 10 the difference is -65520,
        // which masks to 16 ticks. It holds as long as two scenes in a row are less than 65536
        // ticks apart.
        elapsed += (tick - last) & 0xFFFF;
        last = tick;
        // A roll is a pixel a tick wide: a log from elsewhere must not ask for a picture of
        // gigabytes (a whole run is some 3,500 ticks, its scene names a word each).
        if (elapsed > frame_log_tick_limit || name.size() > frame_log_name_limit)
            throw std::runtime_error("frame log line " + std::to_string(line_number) + ": " +
                                     (name.size() > frame_log_name_limit ? "a scene name of " + std::to_string(name.size()) +
                                                                               " characters"
                                                                         : "a scene " + std::to_string(elapsed) +
                                                                               " ticks after the first") +
                                     ", more than a run has");
        scenes.push_back({name, elapsed});
    }
    if (scenes.empty()) throw std::runtime_error("the frame log holds no scene line");
    return scenes;
}

RollImage draw_piano_roll(const SongSource& song, int channel, const std::vector<SceneStart>& scenes) {
    const SongSchedule schedule = song_schedule(song);
    std::vector<Lane> lanes;
    int top = roll_scene_strip;
    for (int c = 0; c < fmt_channels; ++c) {
        if (channel >= 0 && c != channel) continue;
        lanes.push_back(lane_for(song, c, top));
        top += lanes.back().height();
    }
    RollImage image;
    int64_t right = schedule.loop_tick + 1;
    // A scene name near the end may reach past the song's last tick, so the picture widens to hold
    // it.
    for (const SceneStart& s : scenes) right = std::max<int64_t>(right, s.tick + 2 + text_width(s.name));
    image.width = roll_label_width + static_cast<int>(right) + 24;   // room for the last labels
    image.height = top + roll_axis_height;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    Canvas canvas{image.width, image.height, image.rgb};
    for (const Lane& lane : lanes) draw_lane(song, schedule, lane, canvas);
    draw_time_axis(schedule, top, canvas);
    draw_scene_starts(scenes, top, canvas);
    return image;
}

}  // namespace hollomer
