// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing services a frame is built from.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/run_state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "resources/font.h"
#include "resources/palette.h"
#include "resources/palette_merge.h"
#include "resources/sprite.h"

namespace hollomer {
namespace {

// A proportional 8x8 font in memory: every glyph 5 columns of 3 pixel values.
std::vector<uint8_t> bench_font() {
    // Four header bytes come first: cell size 8 by 8, then first and last character, 32 and 126.
    // The glyphs follow column by column, 95 x 64 = 6080 bytes. Rows 0 and 7 and columns 5 to 7
    // stay 0; row 1 has the value 2, row 2 has 3 and row 3 has 1.
    std::vector<uint8_t> font = {8, 8, 32, 126};
    for (int c = 32; c <= 126; ++c)
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 8; ++row)
                font.push_back(col < 5 && row > 0 && row < 7 ? static_cast<uint8_t>(1 + row % 3) : 0);
    return font;
}

void BM_MergePalettes(benchmark::State& state) {
    // Two lines of text on a full screen, as the intro merges them.
    std::vector<uint8_t> a(64000, 0), b(64000, 0), out(64000);
    auto font = bench_font();
    int16_t x = 74;
    draw_text("a line of text for the first credit", x, 95, {}, 0, 0, 1, font, a);
    // Both lines sit at height 95 but in separate buffers, so the merge meets places where both
    // pictures have pixels.
    x = 40;
    draw_text("another, longer line of text for the second", x, 95, {}, 0, 0, 1, font, b);
    Palette pa{}, pb{}, oa{}, ob{};
    for (auto _ : state) {
        merge_palettes(256, 64000, a, pa, b, pb, out, oa, ob);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MergePalettes);

void BM_DrawText40(benchmark::State& state) {
    std::vector<uint8_t> screen(64000, 0);
    auto font = bench_font();
    for (auto _ : state) {
        // Setting x inside the loop makes each pass start at column 10, whatever the call does to
        // x. The screen isn't cleared, so later passes draw over the same text.
        int16_t x = 10;
        draw_text("somewhere between space and time, always", x, 100, {}, 208, 0, 1, font, screen);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_DrawText40);

void BM_DrawSprite(benchmark::State& state) {
    std::vector<uint8_t> screen(64000, 0);
    // Four header bytes and 20 x 19 pixels. The header gives the width in bits, 160 / 8 = 20. No
    // pixel is 0, and at (150, 92) the sprite lies wholly inside the 320 x 200 screen.
    std::vector<uint8_t> ball(4 + 20 * 19, 7);
    set_image_header(ball, 160, 19);
    for (auto _ : state) {
        draw_sprite(150, 92, ball, screen);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_DrawSprite);

void BM_PaletteBlendAndDac(benchmark::State& state) {
    reset_machine();
    reset_run_state();
    Palette working{}, target{};
    target.fill(63);
    int k = 0;
    for (auto _ : state) {
        palette_blend(255, k, working, target);
        set_dac_palette(working);
        // The fade position runs from 0 to 255 and then wraps, so the timing averages over whole
        // fades and not one blend step.
        k = (k + 1) % 256;
        benchmark::DoNotOptimize(working.data());
    }
}
BENCHMARK(BM_PaletteBlendAndDac);

void BM_PutImageFullScreen(benchmark::State& state) {
    reset_machine();
    set_graphics_mode();
    // 320 x 200 pixels plus the four header bytes, which set_image_header then writes over the
    // fill value; 2560 is 320 pixels x 8 bits.
    std::vector<uint8_t> image(64004, 3);
    set_image_header(image, 2560, 200);
    for (auto _ : state) {
        put_image(0, 0, image);
        benchmark::DoNotOptimize(pc().vga.data());
    }
}
BENCHMARK(BM_PutImageFullScreen);

}  // namespace
}  // namespace hollomer
