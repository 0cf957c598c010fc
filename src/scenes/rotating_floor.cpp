#include "scenes/rotating_floor.h"

#include <cmath>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

constexpr int vsync_threshold = 2;
constexpr int fade_steps = 127;
constexpr int fade_out_first_frame = 272;
constexpr int angle_step = 2;
constexpr int offset_step = 2;

}  // namespace

int16_t floor_distance(int g) {
    return static_cast<int16_t>(std::lrint(5000.0 / (103 - g)));
}

int16_t floor_texel(const RotatingFloor& floor, int u, int v) {
    const int at = 2 * (floor_texture_size * v + u);
    return static_cast<int16_t>(floor.floor_texture[at] | floor.floor_texture[at + 1] << 8);
}

int floor_wrap(double coordinate) {
    return static_cast<int>(std::lrint(coordinate) & (floor_texture_size - 1));
}

void floor_setup(RotatingFloor& floor) {
    clear_screen();
    floor.working_palette.fill(63);
    floor.black_palette.fill(0);
    music_tick();
    load_palette("FLOOR.PAL", floor.floor_palette);
    // A missing texture entry would make the streamed load close the archive for every later
    // scene; the texture then stays all colour 0. A short one fills only what it holds.
    ArchiveEntry entry;
    if (archive_lookup(run_state().archive, "FLOOR.GFX", entry))
        archive_stream_load(run_state().archive, "FLOOR.GFX", floor.floor_texture, music_tick);
    for (int g = 1; g <= floor_distance_entries; ++g) floor.distance_table[g] = floor_distance(g);
    music_tick();
    get_image(0, 0, 319, 199, floor.screen_image);
}

void floor_draw(RotatingFloor& floor) {
    const TrigTables& trig = run_state().trig;
    const int theta = floor.angle;
    uint8_t* pixels = floor.screen_image.data() + image_header_bytes;
    for (int x = -160; x <= 158; x += 2) {
        music_tick();
        // The direction (1, x / 160) turned by theta. Each expression is evaluated in double
        // precision from the 32-bit table values and rounded once to a 32-bit float.
        const float a = static_cast<float>(static_cast<double>(trig.cos[theta]) -
                                           x * static_cast<double>(trig.sin160[theta]));
        const float b = static_cast<float>(x * static_cast<double>(trig.cos160[theta]) +
                                           static_cast<double>(trig.sin[theta]));
        for (int g = 1; g <= floor_rows_drawn; ++g) {
            const int d = floor.distance_table[g];
            // d x A is exact in double; the sum with the offset is rounded once to double
            // before the nearest-integer step.
            const int u = floor_wrap(floor.offset_u + d * static_cast<double>(a));
            const int v = floor_wrap(d * static_cast<double>(b) + floor.offset_v);
            int c = floor_texel(floor, u, v);
            if (g > floor_dark_start) {
                c -= g - floor_dark_start;
                if (c < 0) c = 0;
            }
            const auto colour = static_cast<uint8_t>(c);
            uint8_t* ceiling = pixels + 320 * (g - 1) + 160 + x;
            uint8_t* ground = pixels + 320 * (200 - g) + 160 + x;
            ceiling[0] = ceiling[1] = colour;
            ground[0] = ground[1] = colour;
        }
    }
}

void floor_frame(RotatingFloor& floor, int j) {
    if (j <= fade_steps) {
        palette_blend(fade_steps, j, floor.working_palette, floor.floor_palette);
        set_dac_palette(floor.working_palette);
    } else if (j >= fade_out_first_frame) {
        palette_blend(fade_steps, j - fade_out_first_frame, floor.working_palette, floor.black_palette);
        set_dac_palette(floor.working_palette);
    }
    music_tick();
    floor_draw(floor);
    music_tick();
    if (vsync_above(vsync_threshold)) wait_retrace();
    put_image(0, 0, floor.screen_image);
    floor.offset_u = static_cast<int16_t>(floor.offset_u + offset_step);
    floor.offset_v = static_cast<int16_t>(floor.offset_v + offset_step);
    floor.angle = static_cast<int16_t>(floor.angle + angle_step);
    if (floor.angle == 360) floor.angle = 0;
}

void rotating_floor() {
    RotatingFloor floor;
    floor_setup(floor);
    for (int j = 0; j < floor_frame_count; ++j) floor_frame(floor, j);
}

}  // namespace hollomer
