// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the window, and each picture: laid out once, drawn by the path chosen at
// opening, skipped when the window already shows it.
#include "host/window/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

#include "host/display/text_render.h"
#include "platform/display_frame.h"

namespace hollomer {
namespace {

// SDL's stand-ins for a missing display: they open "windows" that nobody can see.
bool is_invisible_driver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names this driver.
bool driver_requested(std::string_view driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    std::string_view list(env);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool desktop_named() { return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"); }

void fail(SdlWindow& w, std::string& why_not, std::string reason) {
    why_not = std::move(reason);
    sdl_window_close(w);
}

// The step the window opens at: the one asked for, or the one that suits the desktop; a step
// larger than the desktop is brought down to one that fits, and w.notice says so.
void choose_step(SdlWindow& w, int asked, bool invisible_driver) {
    w.scale = asked;
    SDL_Rect usable{0, 0, 640, 480};
    const bool desktop_known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!desktop_known) usable = {0, 0, 640, 480};
    if (w.scale <= 0) {
        w.scale = preferred_scale(usable.w, usable.h);
    } else if (desktop_known && !invisible_driver && w.scale > largest_scale_that_fits(usable.w, usable.h)) {
        const int fitting = std::max(largest_scale_that_fits(usable.w, usable.h), 1);
        auto size = [](int step) {
            return std::to_string(picture_step_width * step) + "x" + std::to_string(picture_step_height * step);
        };
        w.notice = "--scale=" + std::to_string(w.scale) + " (" + size(w.scale) + ") is larger than the desktop (" +
                   std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); the window takes step " +
                   std::to_string(fitting) + " (" + size(fitting) + ")";
        w.scale = fitting;
    }
}

// The drawing path: SDL's renderer where it draws on a GPU; where it would be a software
// rasterizer (slow to start, many threads, much memory, the whole window stretched every
// frame) the program draws the window itself; SDL's renderer of any kind where the window
// surface cannot be had. --renderer=gpu takes SDL's renderer without looking at it, and
// --renderer=software the window surface wherever there is one.
bool open_drawing(SdlWindow& w, WindowRenderer renderer, std::string& why_not) {
    std::string no_gpu;
    if (renderer == WindowRenderer::automatic && open_renderer_drawing(w, RendererChoice::gpu_only, no_gpu)) {
        w.path = &renderer_drawing;
        return true;
    }
    if (renderer != WindowRenderer::gpu && open_surface_drawing(w)) {
        w.path = &surface_drawing;
        return true;
    }
    if (!open_renderer_drawing(w, RendererChoice::any, why_not)) return false;
    w.path = &renderer_drawing;
    return true;
}

// The size of what the window shows, in pixels.
void output_size(const SdlWindow& w, int& width, int& height) {
    width = height = 0;
    if (w.path) w.path->output_size(w, width, height);
}

WindowPicture laid_out(const SdlWindow& w, int width, int height) {
    return window_picture(width, height, w.fit, w.fullscreen);
}

// What decides the window's picture: its size and mode, and the display's bytes (the DAC as
// shown, low 6 bits) or text state with the blink phases.
void picture_state(const Machine& m, int width, int height, int64_t retrace, std::vector<uint8_t>& state) {
    state.clear();
    for (int v : {width, height, static_cast<int>(m.mode)})
        for (int b = 0; b < 4; ++b) state.push_back(static_cast<uint8_t>(v >> (8 * b)));
    if (m.mode == DisplayMode::mode13h) {
        state.insert(state.end(), m.vga.begin(), m.vga.end());
        for (uint8_t v : m.dac.entries) state.push_back(v & 0x3F);
    } else {
        const size_t at = state.size();
        state.resize(at + text_state_bytes);
        text_display_state(m, std::span<uint8_t, text_state_bytes>(state.data() + at, text_state_bytes));
        const TextRenderOptions phases = text_blink_phases(retrace);
        state.push_back(phases.blink_phase_on);
        state.push_back(phases.cursor_phase_on);
    }
}

}  // namespace

bool sdl_window_open(SdlWindow& w, const SdlWindowSettings& settings, std::string& why_not) {
    w = SdlWindow{};
    // The program's own handlers take Ctrl+C; presentation never waits for the monitor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    // Without a desktop SDL would only probe its way down to a stand-in driver (and its Wayland
    // probe prints to stderr); a text console is the terminal front end's place.
    if (!desktop_named() && !env_set("SDL_VIDEODRIVER")) {
        why_not = "DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why_not = std::string("SDL cannot start its video: ") + SDL_GetError();
        return false;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    if (is_invisible_driver(driver) && !driver_requested(driver)) {
        fail(w, why_not, "SDL cannot reach the display (it fell back to its " + driver + " driver)");
        return false;
    }

    w.fit = settings.fit;
    choose_step(w, settings.scale, is_invisible_driver(driver));
    w.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                picture_step_width * w.scale, picture_step_height * w.scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        fail(w, why_not, std::string("SDL cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, picture_step_width, picture_step_height);
    w.awaiting_frame = settings.scale <= 0;
    w.opened_ticks = SDL_GetTicks();
    if (!open_drawing(w, settings.renderer, why_not)) {
        sdl_window_close(w);
        return false;
    }
    // Keys are read as key presses; no text input (and no input method popping up) is needed.
    SDL_StopTextInput();
    // The first picture is the demo's first frame, shown as soon as it is drawn.
    if (settings.fullscreen) sdl_window_set_fullscreen(w, true);
    return true;
}

PictureRect sdl_window_picture(const SdlWindow& w) {
    int width = 0, height = 0;
    output_size(w, width, height);
    return laid_out(w, width, height).rect;
}

void sdl_window_draw(SdlWindow& w, const Machine& m, int64_t retrace) {
    if (!w.path) return;
    int width = 0, height = 0;
    output_size(w, width, height);
    const WindowPicture picture = laid_out(w, width, height);
    std::vector<uint8_t> state;
    feedback_state(w.overlay, picture.rect, state);
    undraw_feedback(w);
    w.path->draw(w, m, picture, retrace, true);
    draw_feedback(w, picture.rect);
}

void sdl_window_present(SdlWindow& w, const Machine& m, int64_t retrace, bool force) {
    if (!w.path) return;
    int width = 0, height = 0;
    output_size(w, width, height);
    const WindowPicture picture = laid_out(w, width, height);
    std::vector<uint8_t>& now = w.scratch_presented;
    picture_state(m, width, height, retrace, now);
    feedback_state(w.overlay, picture.rect, now);
    if (!force && now == w.presented) return;
    // The feedback over the display, after it is drawn and before it is shown.
    undraw_feedback(w);
    w.path->draw(w, m, picture, retrace, force);
    draw_feedback(w, picture.rect);
    w.path->show(w);
    std::swap(w.presented, now);
}

void sdl_window_set_feedback(SdlWindow& w, const Feedback& feedback) { w.overlay.feedback = feedback; }

void sdl_window_set_fit(SdlWindow& w, const Machine& m, int64_t retrace, bool fit) {
    w.fit = fit;
    sdl_window_present(w, m, retrace, true);
}

void sdl_window_set_status(SdlWindow& w, const std::string& status) {
    if (status == w.status) return;
    w.status = status;
    const std::string title = status.empty() ? window_title : std::string(window_title) + " (" + status + ")";
    SDL_SetWindowTitle(w.window, title.c_str());
}

std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height) {
    width = height = 0;
    return w.path ? w.path->read_pixels(w, width, height) : std::vector<uint32_t>{};
}

void sdl_window_close(SdlWindow& w) {
    if (w.fullscreen) SDL_ShowCursor(SDL_ENABLE);
    close_feedback(w.overlay);
    if (w.path) w.path->close(w);
    if (w.window) SDL_DestroyWindow(w.window);
    w = SdlWindow{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Audio may still be playing through SDL; SDL as a whole goes only with its last user.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace hollomer
