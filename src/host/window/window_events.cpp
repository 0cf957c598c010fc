// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's events (keys, closing, a lost picture), fullscreen and its settling, and the
// window manager's frame around a window just opened.
#include "host/window/sdl_window.h"
#include "host/window/window_keys.h"
#include "host/window/window_system_size.h"

namespace hollomer {
namespace {

// Within this long of opening, the window manager's frame may still arrive and shrink the step.
constexpr uint32_t frame_wait_ms = 500;

// How long a window manager may take to grant a fullscreen request.
constexpr uint32_t fullscreen_grant_ms = 500;

// A chosen step must leave room for the window manager's frame, which is known only once the
// window manager has taken the window: looked at while the demo plays, never waited for.
void fit_to_frame(SdlWindow& w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0 &&
                        (top | left | bottom | right) != 0;
    if (!framed) {
        if (SDL_GetTicks() - w.opened_ticks > frame_wait_ms) w.awaiting_frame = false;
        return;
    }
    w.awaiting_frame = false;
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const int fitting = preferred_scale(usable.w - left - right, usable.h - top - bottom);
    if (fitting < w.scale && !w.fullscreen) {
        w.scale = fitting;
        SDL_SetWindowSize(w.window, picture_step_width * w.scale, picture_step_height * w.scale);
        SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// A key press: the window's own keys (Alt+Enter, Ctrl+C, Pause, the capture keys) or the
// BIOS's key for the demo.
void take_key(SdlWindow& w, Machine& m, const SDL_KeyboardEvent& e, WindowRequest& request, bool& redraw) {
    const SDL_Scancode key = e.keysym.scancode;
    const uint16_t mod = e.keysym.mod;
    const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
    if (alt && !ctrl && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)) {
        if (!e.repeat) {
            sdl_window_set_fullscreen(w, !w.fullscreen);
            redraw = true;
        }
        return;
    }
    if (ctrl && !alt && key == SDL_SCANCODE_C) {
        request = WindowRequest::interrupt;
        return;
    }
    // The Pause key (no BIOS code): the host's, for pausing the show.
    if (key == SDL_SCANCODE_PAUSE) {
        if (!e.repeat) type_key(m, pause_key);
        return;
    }
    if (ctrl && key == SDL_SCANCODE_F5) {
        if (!e.repeat) ++(alt || (mod & KMOD_SHIFT) ? w.record_keys : w.screenshot_keys);
        return;
    }
    if (auto k = bios_key(key, mod)) type_key(m, *k);
}

}  // namespace

void sdl_window_set_fullscreen(SdlWindow& w, bool on) {
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    w.fullscreen = on;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    w.settling = true;
    w.fullscreen_asked_ticks = SDL_GetTicks();
}

void sdl_window_settle(SdlWindow& w, const Machine& m, int64_t retrace, int actual_width,
                       int actual_height, uint32_t now_ticks) {
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window, &width, &height);
    if (width == actual_width && height == actual_height) {
        w.settling = false;
        return;
    }
    if (now_ticks - w.fullscreen_asked_ticks < fullscreen_grant_ms) return;
    w.settling = false;
    if (w.fullscreen) {
        SDL_SetWindowFullscreen(w.window, 0);
        w.fullscreen = false;
        SDL_ShowCursor(SDL_ENABLE);
    }
    // A window that is not fullscreen takes this size in SDL at once (and a new surface).
    SDL_SetWindowSize(w.window, actual_width, actual_height);
    sdl_window_present(w, m, retrace, true);
}

WindowRequest sdl_window_pump(SdlWindow& w, Machine& m, int64_t retrace) {
    WindowRequest request = WindowRequest::none;
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (request == WindowRequest::none) request = WindowRequest::close;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE && request == WindowRequest::none)
                    request = WindowRequest::close;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    redraw = true;
                break;
            case SDL_KEYDOWN:
                take_key(w, m, e.key, request, redraw);
                break;
            default:
                break;
        }
    }
    if (redraw && request == WindowRequest::none) sdl_window_present(w, m, retrace, true);
    if (w.settling && request == WindowRequest::none) {
        int width = 0, height = 0;
        window_system_size(w.window, width, height);
        sdl_window_settle(w, m, retrace, width, height, SDL_GetTicks());
    }
    if (w.awaiting_frame && request == WindowRequest::none) fit_to_frame(w);
    return request;
}

}  // namespace hollomer
