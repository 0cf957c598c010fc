// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/fire_bands.h"

#include <algorithm>
#include <cmath>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/sprite.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

// Simulates fire on a heat grid and shows it twice, upside down along the top of the screen and
// upright near the bottom. All state sits in one FireBands: after fire_setup, each fire_frame
// seeds the source row, computes the next grid and both band images, draws them and copies the
// next grid back. Seeding has to come before the update, because the copy-back leaves cooled
// values in the seed row.
constexpr int row_bytes = 320;
constexpr int cold = 32;
constexpr int hot = 255;
constexpr int vsync_threshold = 2;

}  // namespace

void fire_setup(FireBands& fire) {
    clear_screen();
    load_palette("TITLE.PAL", fire.working_palette);
    set_dac_palette(fire.working_palette);
    music_tick();
    for (auto& bit : fire.random_bits) bit = static_cast<int16_t>(std::floor(next_random() * 2.0));
    set_image_header(fire.upper_band, 2560, 0);
    set_image_header(fire.lower_band, 2560, 0);
    fire.white_palette.fill(63);
}

void fire_seed_row_fill(FireBands& fire) {
    uint8_t* seed = fire.current_heat.data() + row_bytes * fire_seed_row;
    for (int x = 0; x < row_bytes; ++x) {
        seed[x] = fire.random_bits[fire.bit_index] == 1 ? hot : cold;
        // A frame takes 320 of the 8192 entries, so the index wraps in mid-row: after 26 frames it
        // stands at 8320 - 8192 = 128.
        fire.bit_index = static_cast<uint16_t>((fire.bit_index + 1) % fire_random_bits);
    }
}

void fire_heat_update(FireBands& fire) {
    const uint8_t* current = fire.current_heat.data();
    uint8_t* next = fire.next_heat.data();
    uint8_t* upper = fire.upper_band.data() + 4;
    uint8_t* lower = fire.lower_band.data() + 4;
    for (int y = 1; y <= fire_seed_row; ++y) {
        const int decay = y <= 31 ? 2 : 1;
        for (int x = 0; x < row_bytes; ++x) {
            // The three cells below run on linearly: below-left of column 0 is the end of this
            // row, below-right of column 319 the start of the row after next.
            const int a = row_bytes * y + x;
            // Heat climbs one row per update. Four cells at 255 give at most 254, so the result
            // fits a byte.
            int v = (current[a] + current[a + 319] + current[a + 320] + current[a + 321]) / 4 - decay;
            if (v < cold) v = cold;
            next[a] = static_cast<uint8_t>(v);
            if (v != cold && y <= fire_band_rows) {
                // Row 46 lands on image row 0, which turns the flames upside down. Cold cells are
                // skipped, so both bands keep their previous pixel there.
                upper[row_bytes * (fire_band_rows - y) + x] = static_cast<uint8_t>(v);
                if (y <= fire_band_rows - 1) lower[row_bytes * y + x] = static_cast<uint8_t>(v);
            }
        }
    }
}

void fire_frame(FireBands& fire, int k) {
    fire_seed_row_fill(fire);
    music_tick();
    fire_heat_update(fire);
    set_image_header(fire.upper_band, 2560, fire_band_rows);
    set_image_header(fire.lower_band, 2560, fire_band_rows);
    if (k >= fire_fade_first_frame) {
        // Frames 513 to 768 give blend steps 0 to 255.
        palette_blend(255, k - fire_fade_first_frame, fire.working_palette, fire.white_palette);
        set_dac_palette(fire.working_palette);
    }
    music_tick();
    if (vsync_above(vsync_threshold)) wait_retrace();
    put_image(0, 0, fire.upper_band);
    put_image(0, fire_lower_band_y, fire.lower_band);
    // Covers rows 0 to 50 (51 x 320 = 16320 bytes), hence every row the update writes.
    std::copy_n(fire.next_heat.begin(), fire_grid_copy_bytes, fire.current_heat.begin());
}

void fire_bands() {
    FireBands fire;
    fire_setup(fire);
    for (int k = 0; k < fire_frame_count; ++k) fire_frame(fire, k);
}

}  // namespace hollomer
