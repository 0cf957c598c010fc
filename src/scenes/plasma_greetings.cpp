// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/plasma_greetings.h"

#include <algorithm>
#include <span>

#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/font.h"
#include "scenes/plasma_cloud.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

// Builds a still cloud picture with a frame on top, then makes it appear to flow by rotating
// palette entries 1 to 192 and leaving the pixels alone. The framed cloud in plasma_image serves
// as a clean master: each scroll position copies it to screen_image and draws the text over the
// copy. working_palette carries its rotation and brightness from one phase to the next, so
// fade-in, scroll, hold and fade-out must run in that order. Music is polled between the steps of
// every phase.
constexpr int vsync_threshold = 0;
constexpr int rotating_first = 1;
constexpr int rotating_last = 192;
constexpr int dimmed_entries = 192;                  // entries 0 to 191 at quarter brightness
constexpr int16_t text_x = 76;
constexpr TextClip window_clip{75, 31, 243, 168};

// Waiting for retrace before the upload keeps a colour change from splitting the visible picture.
void show(const Palette& palette) {
    if (vsync_above(vsync_threshold)) wait_retrace();
    set_dac_palette(palette);
}

void put(uint8_t* pixels, int x, int y, uint8_t colour) { pixels[320 * y + x] = colour; }

}  // namespace

int greetings_last_scroll_m(int line_count) { return 110 - 10 * line_count; }

// Entry 1 is saved first because the first shift overwrites it. Entry 0 and those above 192 stay
// put, which keeps the border colours 213 and 223 steady.
void rotate_plasma_palette(Palette& palette) {
    const Rgb saved = get_palette_entry(palette, rotating_first);
    for (int t = rotating_first; t < rotating_last; ++t) {
        const Rgb next = get_palette_entry(palette, t + 1);
        set_palette_entry(palette, t, next.red, next.green, next.blue);
    }
    set_palette_entry(palette, rotating_last, saved.red, saved.green, saved.blue);
}

// Drawing order matters where sides meet: the top puts the side colour at (289, 31) and the right
// side then restores the centre colour there; the bottom does the same for (31, 169) after the
// left side.
void draw_plasma_border(uint8_t* pixels) {
    const uint8_t c = border_centre_colour, s = border_side_colour;
    for (int x = 60; x <= 289; ++x) {                // top
        put(pixels, x, 30, c);
        put(pixels, x, 29, s);
        put(pixels, x, 31, s);
    }
    for (int y = 60; y <= 169; ++y) {                // left
        put(pixels, 30, y, c);
        put(pixels, 31, y, s);
        put(pixels, 29, y, s);
    }
    for (int y = 30; y <= 139; ++y) {                // right
        put(pixels, 289, y, c);
        put(pixels, 290, y, s);
        // Starting at 32 spares the top's centre line at (288, 30).
        if (y >= 32) put(pixels, 288, y, s);
    }
    for (int x = 30; x <= 259; ++x) {                // bottom
        put(pixels, x, 169, c);
        if (x >= 32) put(pixels, x, 168, s);
        put(pixels, x, 170, s);
    }
    for (int x = 30; x <= 60; ++x) {                 // top-left corner cut
        put(pixels, x, 90 - x, c);
        // At x = 30 this would hit (30, 61), on the left side's centre line.
        if (x >= 32) put(pixels, x, 91 - x, s);
        put(pixels, x, 89 - x, s);
    }
    for (int x = 259; x <= 289; ++x) {               // bottom-right corner cut
        put(pixels, x, 428 - x, c);
        put(pixels, x, 429 - x, s);
        // At x = 289 this would hit (289, 138), on the right side's centre line.
        if (x <= 288) put(pixels, x, 427 - x, s);
    }
}

void greetings_setup(PlasmaGreetings& scene) {
    load_palette("PLASMA.PAL", scene.plasma_palette);
    // Only the cloud's range is dimmed; border and text indices lie above it and keep their loaded
    // brightness.
    for (int i = 0; i < 3 * dimmed_entries; ++i) scene.plasma_palette[i] /= 4;
    std::span<uint8_t> pixels = std::span<uint8_t>(scene.plasma_image).subspan(image_header_bytes);
    // Must precede the border, since the generator keeps non-zero pixels and would build the cloud
    // around the frame.
    plasma_cloud(pixels);
    set_image_header(scene.plasma_image, 2560, 200);
    scene.working_palette.fill(0);
    // The DAC goes black before the picture is put up, so it stays unseen until the fade-in.
    set_dac_palette(scene.working_palette);
    draw_plasma_border(pixels.data());
    set_image_header(scene.plasma_image, 2560, 200);
    put_image(0, 0, scene.plasma_image);
}

void greetings_load(PlasmaGreetings& scene) {
    scene.greetings.clear();
    DosFile& archive = run_state().archive;
    ArchiveEntry entry;
    if (!archive_lookup(archive, "GREETZ.DAT", entry)) return;
    dos_seek(archive, static_cast<int64_t>(entry.data_offset) + 1);
    const int16_t count = dos_read_word(archive);
    // Never more lines than the entry, and the file, really hold after the count.
    const int64_t held = std::max<int64_t>(0, (archive_entry_bytes_present(archive, entry) - 2) / greetings_line_bytes);
    // A negative count becomes 0, and a count beyond the data is cut: 60 bytes present hold (60 -
    // 2) / 28 = 2 lines.
    const int64_t lines = std::min<int64_t>(std::max<int16_t>(count, 0), held);
    scene.greetings.reserve(static_cast<size_t>(lines));
    for (int64_t o = 0; o < lines; ++o) {
        std::string line(greetings_line_bytes, '\0');
        dos_read(archive, std::span<uint8_t>(reinterpret_cast<uint8_t*>(line.data()), line.size()));
        scene.greetings.push_back(std::move(line));
    }
}

void greetings_compose(PlasmaGreetings& scene, int m) {
    // The copy brings the image header along and wipes the text of the previous position.
    std::copy(scene.plasma_image.begin(), scene.plasma_image.end(), scene.screen_image.begin());
    std::span<uint8_t> pixels = std::span<uint8_t>(scene.screen_image).subspan(image_header_bytes);
    const auto& font = run_state().font;
    const int count = static_cast<int>(scene.greetings.size());
    // Only lines with 20 < y < 169 are drawn: o between (31 - m) / 10 and (178 - m) / 10.
    const int first = std::max(1, (30 - m) / 10 + 1);
    for (int o = first; o <= count; ++o) {
        const int y = 10 * o + m - 10;
        if (y >= 169) break;
        if (y <= 20) continue;
        int16_t x = text_x;
        draw_text(scene.greetings[static_cast<size_t>(o - 1)], x, static_cast<int16_t>(y), window_clip,
                  greetings_colour_offset, 0, 1, font, pixels);
    }
}

// Two rotations per pixel of scroll, so the colours complete a cycle in 96 steps.
void greetings_scroll_step(PlasmaGreetings& scene, int m) {
    music_tick();
    greetings_compose(scene, m);
    rotate_plasma_palette(scene.working_palette);
    music_tick();
    show(scene.working_palette);
    put_image(0, 0, scene.screen_image);
    rotate_plasma_palette(scene.working_palette);
    music_tick();
    show(scene.working_palette);
}

void plasma_greetings() {
    PlasmaGreetings scene;
    greetings_setup(scene);
    for (int k = 0; k < greetings_fade_frames; ++k) {
        music_tick();
        palette_blend(255, k, scene.working_palette, scene.plasma_palette);
        show(scene.working_palette);
    }
    greetings_load(scene);
    set_dac_palette(scene.working_palette);
    // Needs the loaded line count, so greetings_load has to come first.
    const int last_m = greetings_last_scroll_m(static_cast<int>(scene.greetings.size()));
    for (int m = greetings_first_scroll_m; m >= last_m; --m) greetings_scroll_step(scene, m);
    for (int k = 0; k < greetings_hold_frames; ++k) {
        music_tick();
        rotate_plasma_palette(scene.working_palette);
        show(scene.working_palette);
    }
    scene.black_palette.fill(0);
    for (int step = 0; step < greetings_fade_out_steps; ++step) {
        music_tick();
        // The target is black in every entry, so rotating the half-faded palette does not disturb
        // the fade.
        palette_step_toward(0, 255, scene.working_palette, scene.black_palette);
        rotate_plasma_palette(scene.working_palette);
        music_tick();
        show(scene.working_palette);
        rotate_plasma_palette(scene.working_palette);
        music_tick();
        show(scene.working_palette);
    }
}

}  // namespace hollomer
