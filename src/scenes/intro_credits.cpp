// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The intro credits: two credit lines fading in and cross-fading through merged palettes, the
// title's silhouette filled with scrolling binary digits, then the title itself.
#include "scenes/intro_credits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "runtime/random.h"
#include "runtime/run_state.h"
#include "music/music.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "resources/archive.h"
#include "resources/font.h"
#include "resources/palette_merge.h"
#include "scenes/scenes.h"

namespace hollomer {
namespace {

constexpr int fade_threshold = 0;       // fades wait for the retrace in VsyncMode 1 and up
constexpr int frame_threshold = 1;      // hold frames and digit frames in VsyncMode 2 and up
constexpr int fade_steps = 255;         // k = 0 .. 255: 256 frames
constexpr int hold_frames = 256;
constexpr int digit_frames = 320;
constexpr int digit_fade_steps = 127;   // n = 127, run k = 0 .. 126

std::span<uint8_t> screen_pixels(IntroCredits& s) {
    return std::span<uint8_t>(s.screen_image).subspan(image_header_bytes);
}

void fade_to(IntroCredits& s, const Palette& target) {
    for (int k = 0; k <= fade_steps; ++k) {
        music_tick();
        palette_blend(fade_steps, k, s.working, target);
        if (vsync_above(fade_threshold)) wait_retrace();
        set_dac_palette(s.working);
    }
}

void hold() {
    for (int i = 0; i < hold_frames; ++i) {
        music_tick();
        if (vsync_above(frame_threshold)) wait_retrace();
    }
}

void set_up(IntroCredits& s) {
    choose_digits(s);
    clear_screen();

    const auto& font = run_state().font;
    int16_t x = 74;
    draw_text("a Corvid Lab production", x, 95, TextClip{}, 0, 0, 1, font, s.first_line_image);
    x = 40;
    draw_text("graphics, music, and coding by Tessel", x, 95, TextClip{}, 0, 0, 1, font,
              s.second_line_image);

    load_palette("TITLE.PAL", s.title);
    merge_palettes(256, 320 * 200, s.first_line_image, s.title, s.second_line_image, s.title,
                   screen_pixels(s), s.fade_target, s.second_line);

    s.working.fill(0);
    set_dac_palette(s.working);
    set_image_header(s.screen_image, 320 * 8, 200);
    put_image(0, 0, s.screen_image);

    music_seek(0, 0);
    run_state().music_during_loading = true;
}

// Line 1 fades in, cross-fades into line 2, which fades out.
void credit_lines(IntroCredits& s) {
    for (int pass = 0; pass < 2; ++pass) {
        fade_to(s, s.fade_target);
        s.fade_target = s.second_line;
        hold();
    }
    s.fade_target.fill(0);
    fade_to(s, s.fade_target);
    clear_screen();
}

void title_in_binary(IntroCredits& s) {
    DosFile& archive = run_state().archive;
    archive_stream_load(archive, "BINARY.GFX", s.digit_glyphs, music_tick);
    archive_stream_load(archive, "TITLE.GFX", s.screen_image, music_tick);
    for (int t = 0; t < digit_frames; ++t) {
        draw_binary_digits(s);
        if (vsync_above(frame_threshold)) wait_retrace();
        if (t < digit_fade_steps) {
            palette_blend(digit_fade_steps, t, s.working, s.title);
            set_dac_palette(s.working);
        } else if (t == 191) {
            s.fade_target.fill(63);
        } else if (t >= 192 && t < 192 + digit_fade_steps) {
            palette_blend(digit_fade_steps, t - 192, s.working, s.fade_target);
            set_dac_palette(s.working);
        }
        put_image(0, 0, s.screen_image);
    }
}

void title_picture(IntroCredits& s) {
    archive_stream_load(run_state().archive, "TITLE.GFX", s.screen_image, music_tick);
    put_image(0, 0, s.screen_image);
    fade_to(s, s.title);
    s.fade_target.fill(0);
    hold();
    fade_to(s, s.fade_target);
    clear_screen();
}

}  // namespace

void choose_digits(IntroCredits& s) {
    for (int r = 0; r < digit_rows; ++r) {
        s.row_offsets[r] = static_cast<int16_t>(-std::floor(8.0 * next_random()));
        for (int d = 1; d <= digits_per_row; ++d)
            s.bits[r][d] = static_cast<int16_t>(std::floor(2.0 * next_random()));
    }
}

DigitRowStart digit_row_start(int16_t offset) {
    const int back = -offset;
    return {static_cast<int16_t>(-(back % digit_pitch) - digit_pitch),
            static_cast<int16_t>(back / digit_pitch + 1)};
}

namespace {

// Glyph by glyph, as the sprite drawer clips and masks them: the definition of a digit frame,
// used for glyph records of any size.
void draw_digit_sprites(IntroCredits& s) {
    const std::span<const uint8_t> glyphs(s.digit_glyphs);
    const std::span<uint8_t> pixels = screen_pixels(s);
    for (int r = 0; r < digit_rows; ++r) {
        music_tick();
        const DigitRowStart start = digit_row_start(s.row_offsets[r]);
        const auto y = static_cast<int16_t>(digit_row_top + digit_row_height * r);
        int16_t x = start.x;
        // Digits f..64, then 1..f: 65 glyphs, the first of them left of the screen.
        auto draw_digit = [&](int d) {
            const int bit = s.bits[r][d] != 0 ? 1 : 0;
            draw_sprite_masked(x, y, glyphs.subspan(bit * digit_glyph_bytes, digit_glyph_bytes),
                               pixels, 0);
            x = static_cast<int16_t>(x + digit_pitch);
        };
        for (int d = start.digit; d <= digits_per_row; ++d) draw_digit(d);
        for (int d = 1; d <= start.digit; ++d) draw_digit(d);
    }
}

// The rings hold glyphs of exactly one cell, 5 x 8, for rows whose offset is in its range.
bool rings_apply(const IntroCredits& s) {
    for (int16_t offset : s.row_offsets)
        if (offset > 0 || offset < -(digit_ring_width - 1)) return false;
    const std::span<const uint8_t> glyphs(s.digit_glyphs);
    if (glyphs.size() < 2 * digit_glyph_bytes) return false;
    for (int bit = 0; bit < 2; ++bit) {
        const SpriteSize size = sprite_size(glyphs.subspan(bit * digit_glyph_bytes, digit_glyph_bytes));
        if (size.width != digit_pitch || size.height != digit_row_height) return false;
    }
    return true;
}

void draw_rings(IntroCredits& s) {
    DigitRings& rings = s.rings;
    if (!rings.pixels.empty() && rings.glyphs == s.digit_glyphs && rings.bits == s.bits) return;
    rings.glyphs = s.digit_glyphs;
    rings.bits = s.bits;
    rings.pixels.assign(static_cast<size_t>(digit_rows * digit_row_height * 2 * digit_ring_width), 0);
    for (int r = 0; r < digit_rows; ++r)
        for (int line = 0; line < digit_row_height; ++line) {
            uint8_t* ring = rings.pixels.data() + (r * digit_row_height + line) * 2 * digit_ring_width;
            for (int d = 1; d <= digits_per_row; ++d) {
                const int bit = s.bits[r][d] != 0 ? 1 : 0;
                const uint8_t* glyph_line =
                    s.digit_glyphs.data() + bit * digit_glyph_bytes + image_header_bytes + line * digit_pitch;
                std::copy_n(glyph_line, digit_pitch, ring + (d - 1) * digit_pitch);
            }
            std::copy_n(ring, digit_ring_width, ring + digit_ring_width);
        }
}

// pixels[i] = pixels[i] != 0 ? source[i] : 0 for count pixels, eight at a time: a byte's top
// bit after adding 0x7F to its low seven bits, or-ed with the byte, tells whether it is set.
void keep_where_set(uint8_t* pixels, const uint8_t* source, int count) {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7F, top = 0x8080808080808080;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t p, s;
        std::memcpy(&p, pixels + i, 8);
        std::memcpy(&s, source + i, 8);
        const uint64_t set = (((p & low7) + low7) | p) & top;
        const uint64_t kept = s & ((set >> 7) * 0xFF);
        std::memcpy(pixels + i, &kept, 8);
    }
    for (; i < count; ++i) pixels[i] = pixels[i] != 0 ? source[i] : 0;
}

// The same pixels from the rings: each row line is one run of the ring copied where the
// silhouette still is (a glyph's 0 pixels punch holes in it, for every later frame too).
void draw_digit_rings(IntroCredits& s) {
    draw_rings(s);
    uint8_t* pixels = screen_pixels(s).data();
    for (int r = 0; r < digit_rows; ++r) {
        music_tick();
        const DigitRowStart start = digit_row_start(s.row_offsets[r]);
        // Columns 1 to the last glyph's right edge; column 0 is never drawn.
        const int last = std::min(screen_width - 1, start.x + (digits_per_row + 1) * digit_pitch - 1);
        const int first_place = (digit_pitch * (start.digit - 1) + 1 - start.x) % digit_ring_width;
        for (int line = 0; line < digit_row_height; ++line) {
            const uint8_t* ring =
                s.rings.pixels.data() + (r * digit_row_height + line) * 2 * digit_ring_width + first_place;
            uint8_t* row = pixels + screen_width * (digit_row_top + digit_row_height * r + line) + 1;
            keep_where_set(row, ring, last);
        }
    }
}

}  // namespace

void draw_binary_digits(IntroCredits& s) {
    if (rings_apply(s)) draw_digit_rings(s);
    else draw_digit_sprites(s);
    for (int r = 0; r < digit_rows; ++r) {
        s.row_offsets[r] = static_cast<int16_t>(s.row_offsets[r] - 1);
        if (s.row_offsets[r] <= -320) s.row_offsets[r] = 0;
    }
}

void intro_credits() {
    auto scene = std::make_unique<IntroCredits>();
    set_up(*scene);
    credit_lines(*scene);
    title_in_binary(*scene);
    title_picture(*scene);
}

}  // namespace hollomer
