// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/flag_memorial.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/font.h"
#include "resources/palette_merge.h"
#include "resources/sprite.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

// Waves a flag by displacing its columns and then its rows, while two lines of text change wording
// purely through palette fades. flag_setup builds the wave table, loads the pixels and merges both
// wordings into one image whose two palettes each reveal one of them. After that, fade frames move
// the working palette toward first_text_palette and hold frames leave the colours alone;
// flag_memorial changes the text by replacing that target between fades. Colours 0 to 191 belong
// to the flag and 192 to 255 to the text.
constexpr int vsync_threshold = 2;
constexpr int flag_row_bytes = 2 * flag_width;
constexpr int text_colours = 192;                    // text colours at 192 and above
constexpr int merge_limit = 64;

// The mask wraps the index in both directions, so negative rows work too: row -8 at phase 0 reads
// entry 56.
int wave(const FlagMemorial& flag, int t) { return flag.wave_table[static_cast<size_t>(t & 63)]; }

// Accepts x and y from -8, the margin around the flag. Rows may run from -8 to 111, which are grid
// rows 0 to 119.
int16_t& grid_cell(FlagMemorial& flag, int x, int y) {
    return flag.wave_grid[static_cast<size_t>(flag_image_width * (y + flag_margin) + x + flag_margin)];
}

// Z = (255 - k) mod 64: the phase falls by one a frame and wraps every 64 frames.
int phase_of(int k) { return (255 - k) & 63; }

void load_flag_pixels(FlagMemorial& flag) {
    DosFile& archive = run_state().archive;
    ArchiveEntry entry;
    const bool found = archive_lookup(archive, "FLAG.GFX", entry);
    // A short or missing entry gives colour 0 for the pixels it does not hold; nothing past
    // the entry's end is read.
    int64_t left = found ? std::max<int32_t>(entry.data_length, 0) : 0;
    if (found) dos_seek(archive, static_cast<int64_t>(entry.data_offset) + 1);
    std::array<uint8_t, flag_row_bytes> row{};
    for (int y = 0; y < flag_height; ++y) {
        music_tick();
        row.fill(0);
        // An entry of 1000 bytes fills two rows of 400 and the first 100 pixels of the third; take
        // is 0 from then on and the rows stay zero.
        const auto take = static_cast<size_t>(std::clamp<int64_t>(left, 0, flag_row_bytes));
        if (take > 0) dos_read(archive, std::span<uint8_t>(row.data(), take));
        left -= static_cast<int64_t>(take);
        for (int x = 0; x < flag_width; ++x)
            flag.flag_pixels[static_cast<size_t>(flag_width * y + x)] =
                static_cast<int16_t>(row[2 * x] | row[2 * x + 1] << 8);
    }
}

void draw_line(std::string_view text, int16_t x, int16_t y, std::vector<uint8_t>& image) {
    draw_text(text, x, y, TextClip{-1, -1, 320, 16}, text_colours, 0, 1, run_state().font, image);
}

void copy_entry(const Palette& from, int from_index, Palette& to, int to_index) {
    const Rgb c = get_palette_entry(from, from_index);
    set_palette_entry(to, to_index, c.red, c.green, c.blue);
}

}  // namespace

// The factor is 2 pi / 64, so 64 entries make one full wave. Results stay within -3 to 3: entry 1
// is 0, entry 2 is 1, entry 16 is 3 and entry 48 is -3.
int16_t flag_wave_entry(int t) {
    return static_cast<int16_t>(std::lrint(3.0 * std::sin(t * 0.09817477046875)));
}

void flag_setup(FlagMemorial& flag) {
    set_image_header(flag.flag_image, 8 * flag_image_width, flag_image_height);
    for (int t = 0; t < 64; ++t) {
        music_tick();
        flag.wave_table[static_cast<size_t>(t)] = flag_wave_entry(t);
    }
    load_flag_pixels(flag);
    clear_screen();

    std::vector<uint8_t> first_text(flag_text_bytes, 0), second_text(flag_text_bytes, 0);
    music_tick();
    draw_line("in memory of the victims", 80, 0, first_text);
    draw_line("september 11, 2001", 100, 8, first_text);
    draw_line("united we stand", 107, 0, second_text);
    draw_line("united we fight", 109, 8, second_text);
    load_palette("FLAG.PAL", flag.flag_palette);
    music_tick();
    // Each merged pixel stands for a pair of colours, one from each wording, so a single image can
    // show either text depending on the palette loaded.
    merge_palettes(merge_limit, flag_text_bytes, first_text, flag.flag_palette, second_text,
                   flag.flag_palette, flag.merged_text, flag.first_text_palette,
                   flag.second_text_palette);
    for (auto& pixel : flag.merged_text) pixel = static_cast<uint8_t>(pixel + text_colours);
    music_tick();
    // Moves the merged colours up to 192-255 to match the shifted pixels. This must precede the
    // next loop, which overwrites entries 0 to 63 with flag colours.
    for (int i = 0; i < merge_limit; ++i) {
        copy_entry(flag.second_text_palette, i, flag.second_text_palette, text_colours + i);
        copy_entry(flag.first_text_palette, i, flag.first_text_palette, text_colours + i);
    }
    music_tick();
    // Both palettes get the same flag colours, so the flag does not change while the text
    // cross-fades.
    for (int i = 0; i < text_colours; ++i) {
        copy_entry(flag.flag_palette, i, flag.second_text_palette, i);
        copy_entry(flag.flag_palette, i, flag.first_text_palette, i);
    }
    first_text = {};
    second_text = {};
    music_tick();
    // The first 2560 bytes are text rows 0 to 7, the rest rows 8 to 15; each half becomes its own
    // 320 x 8 image.
    std::copy_n(flag.merged_text.begin(), 2560, flag.top_line.begin() + image_header_bytes);
    std::copy_n(flag.merged_text.begin() + 2560, 2560, flag.bottom_line.begin() + image_header_bytes);
    set_image_header(flag.top_line, 2560, 8);
    set_image_header(flag.bottom_line, 2560, 8);
    flag.working_palette.fill(0);
    // The palette goes black before the lines are drawn, so they stay invisible until the first
    // fade.
    set_dac_palette(flag.working_palette);
    put_image(0, 10, flag.top_line);
    put_image(0, 180, flag.bottom_line);
}

void wave_flag(FlagMemorial& flag, int phase) {
    // Columns bob: each column moved by s rows, its colour indices shifted by 4 per row.
    for (int x = 0; x < flag_width; ++x) {
        // With s = 3 a column drops three rows and its indices fall by 12; with s = -3 it rises
        // three rows and they grow by 12. This gives the folds their shading.
        const int s = wave(flag, x + phase);
        for (int y = 0; y < flag_height; ++y)
            grid_cell(flag, x, y + s) =
                static_cast<int16_t>(flag.flag_pixels[static_cast<size_t>(flag_width * y + x)] - 4 * s);
    }
    // Rows sway: each row shifted right by 8 + s, after clearing what earlier frames left on
    // both sides; the grid is emptied as it is read.
    uint8_t* image = flag.flag_image.data() + image_header_bytes;
    for (int y = -flag_margin; y < flag_height + flag_margin; ++y) {
        const int s = wave(flag, y + phase);
        uint8_t* row = image + flag_image_width * (y + flag_margin);
        // Clearing must come before the copy because the ranges overlap. For s = 3 it clears
        // columns 0-11 and 199-210, and the flag then fills 11-210; for s = -3 the flag fills
        // 5-204 and 205-210 stay cleared.
        for (int i = 0; i <= s + flag_margin; ++i) {
            row[i] = 0;
            row[210 - i] = 0;
        }
        for (int x = 0; x < flag_width; ++x) {
            int16_t& cell = grid_cell(flag, x, y);
            row[x + s + flag_margin] = static_cast<uint8_t>(cell);
            // The next frame shifts the columns differently, so a cell left filled would show as a
            // stray pixel above or below the flag.
            cell = 0;
        }
    }
}

void flag_fade_frame(FlagMemorial& flag, int k) {
    music_tick();
    palette_blend(255, k, flag.working_palette, flag.first_text_palette);
    wave_flag(flag, phase_of(k));
    if (vsync_above(vsync_threshold)) wait_retrace();
    set_dac_palette(flag.working_palette);
    put_image(flag_screen_x, flag_screen_y, flag.flag_image);
}

void flag_hold_frame(FlagMemorial& flag, int k) {
    music_tick();
    wave_flag(flag, phase_of(k));
    if (vsync_above(vsync_threshold)) wait_retrace();
    put_image(flag_screen_x, flag_screen_y, flag.flag_image);
}

void flag_memorial() {
    FlagMemorial flag;
    flag_setup(flag);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < flag_phase_frames; ++k) flag_fade_frame(flag, k);
        // Replacing the target here is invisible, since hold frames do not upload a palette. The
        // second pass then fades from the first wording to the second.
        flag.first_text_palette = flag.second_text_palette;
        for (int k = 0; k < flag_phase_frames; ++k) flag_hold_frame(flag, k);
    }
    // An all-black target makes the last round of fade frames a fade-out. Each round of 256 frames
    // is four whole wave cycles, so the motion runs on without a jump between rounds.
    flag.first_text_palette.fill(0);
    for (int k = 0; k < flag_phase_frames; ++k) flag_fade_frame(flag, k);
    clear_screen();
}

}  // namespace hollomer
