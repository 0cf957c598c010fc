// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's per-frame work: the display converted to texture pixels, and the whole draw on
// SDL's software renderer (a machine without a GPU) at 1600x1200. "of_frame" is the share of
// one 70.086 Hz frame (14.27 ms) that a frame takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "host/window/sdl_window.h"
#include "host/window/surface_picture.h"
#include "host/window/window_frame.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace hollomer {
namespace {

constexpr double frame_seconds = 1.0 / retrace_hz;

void report_frame_share(benchmark::State& state) {
    state.counters["of_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fill_mode13h(Machine& m) {
    m.mode = DisplayMode::mode13h;
    uint32_t x = 12345;
    for (auto& p : m.vga) {
        x = x * 1103515245u + 12345u;
        p = static_cast<uint8_t>(x >> 24);
    }
    for (int i = 0; i < 768; ++i) m.dac.entries[i] = static_cast<uint8_t>(i % 64);
}

void fill_text(Machine& m) {
    m.mode = DisplayMode::text;
    for (int i = 0; i < 4160; i += 2) {
        m.text[i] = static_cast<uint8_t>(33 + i % 90);
        m.text[i + 1] = static_cast<uint8_t>(0x17 + i % 7);
    }
    m.crtc.preset_row_scan = 5;
}

void BM_WindowMode13hToArgb(benchmark::State& state) {
    reset_machine();
    Machine& m = pc();
    fill_mode13h(m);
    std::vector<uint32_t> out(mode13h_pixels);
    for (auto _ : state) {
        mode13h_to_argb32(m, std::span<uint32_t, mode13h_pixels>(out.data(), mode13h_pixels));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_frame_share(state);
}
BENCHMARK(BM_WindowMode13hToArgb);

// Text mode for a 1600x1200 picture: rendered at 720x400, repeated 2 x 3.
void BM_WindowTextToArgb(benchmark::State& state) {
    reset_machine();
    Machine& m = pc();
    fill_text(m);
    const TextRenderOptions options;
    const TextRepeat repeat = text_repeat_for(PictureRect{0, 0, 1600, 1200}, text_render_width(options));
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> out(static_cast<size_t>(text_render_width(options)) * repeat.across *
                              text_render_height * repeat.down);
    for (auto _ : state) {
        text_to_argb32(m, options, repeat, rgb, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_frame_share(state);
}
BENCHMARK(BM_WindowTextToArgb);

// The whole draw (conversion, texture upload, stretch to 1600x1200) on the software renderer
// of SDL's offscreen driver. Text changes every frame here (the blink phase is forced to move)
// so that nothing is skipped.
void BM_WindowDrawSoftware(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    reset_machine();
    Machine& m = pc();
    if (state.range(0) == 0)
        fill_mode13h(m);
    else
        fill_text(m);
    SdlWindow w;
    std::string why_not;
    if (!sdl_window_open(w, {5, false}, why_not)) {
        state.SkipWithError(why_not.c_str());
        return;
    }
    int64_t retrace = 0;
    for (auto _ : state) {
        sdl_window_present(w, m, retrace, true);
        retrace += 8;
    }
    sdl_window_close(w);
    report_frame_share(state);
}
BENCHMARK(BM_WindowDrawSoftware)->Arg(0)->Arg(1)->ArgName("text");

// The program's own stretch of a whole mode 13h frame into a window's pixels (the software
// path's work for a frame where every row changed) at step N: 320N x 240N.
void BM_WindowOwnStretch(benchmark::State& state) {
    reset_machine();
    Machine& m = pc();
    fill_mode13h(m);
    const int scale = static_cast<int>(state.range(0));
    const PictureMap map = map_picture({0, 0, 320 * scale, 240 * scale});
    std::vector<uint32_t> window(static_cast<size_t>(320 * scale) * 240 * scale);
    std::array<uint32_t, 256> colours{};
    dac_to_argb32(m.dac, colours);
    for (auto _ : state) {
        draw_mode13h_rows(m.vga, colours, map, {window.data(), 320 * scale}, whole_display);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    report_frame_share(state);
}
BENCHMARK(BM_WindowOwnStretch)->Arg(1)->Arg(4)->Arg(5)->ArgName("step");

}  // namespace
}  // namespace hollomer
