#include "host/window/sdl_window.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/window/window_keys.h"
#include "host/window/window_layout.h"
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

void draw_mode13h(SdlWindow& w, const Machine& m, const SDL_Rect& dst) {
    w.mode13h_pixels.resize(mode13h_pixels);
    mode13h_to_argb32(m, std::span<uint32_t, mode13h_pixels>(w.mode13h_pixels.data(), mode13h_pixels));
    SDL_UpdateTexture(w.mode13h_texture, nullptr, w.mode13h_pixels.data(), screen_width * 4);
    SDL_RenderCopy(w.renderer, w.mode13h_texture, nullptr, &dst);
}

void draw_text(SdlWindow& w, const Machine& m, const PictureRect& picture, const SDL_Rect& dst,
               int64_t retrace) {
    const TextRenderOptions options = text_blink_phases(retrace);
    const int width = text_render_width(options);
    const TextRepeat repeat = text_repeat_for(picture, width);
    const int texture_width = width * repeat.across;
    const int texture_height = text_render_height * repeat.down;
    if (!w.text_texture || !(repeat == w.text_texture_repeat)) {
        if (w.text_texture) SDL_DestroyTexture(w.text_texture);
        w.text_texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, texture_width, texture_height);
        if (!w.text_texture) return;
        SDL_SetTextureScaleMode(w.text_texture, SDL_ScaleModeLinear);
        w.text_texture_repeat = repeat;
        w.text_texture_state.clear();
    }
    // Text screens change seldom: convert only when what they show has changed.
    std::vector<uint8_t>& state = w.scratch_text_state;
    state.resize(text_state_bytes + 2);
    text_display_state(m, std::span<uint8_t, text_state_bytes>(state.data(), text_state_bytes));
    state[text_state_bytes] = options.blink_phase_on;
    state[text_state_bytes + 1] = options.cursor_phase_on;
    if (state != w.text_texture_state) {
        w.text_pixels.resize(static_cast<size_t>(texture_width) * texture_height);
        text_to_argb32(m, options, repeat, w.text_rgb, w.text_pixels);
        SDL_UpdateTexture(w.text_texture, nullptr, w.text_pixels.data(), texture_width * 4);
        std::swap(w.text_texture_state, state);
    }
    SDL_RenderCopy(w.renderer, w.text_texture, nullptr, &dst);
}

}  // namespace

int64_t retrace_number_at(int64_t now_us) {
    if (now_us <= 0) return 0;
    int64_t n = static_cast<int64_t>(std::floor(static_cast<double>(now_us) * retrace_hz / 1e6));
    while (retrace_start_us(n + 1) <= now_us) ++n;
    while (n > 0 && retrace_start_us(n) > now_us) --n;
    return n;
}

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

    w.scale = settings.scale;
    SDL_Rect usable{0, 0, 640, 480};
    if (w.scale <= 0) {
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
        w.scale = preferred_scale(usable.w, usable.h);
    }
    w.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                picture_step_width * w.scale, picture_step_height * w.scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        fail(w, why_not, std::string("SDL cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, picture_step_width, picture_step_height);
    // The window manager's frame is known only now; a chosen step must leave room for it.
    int top = 0, left = 0, bottom = 0, right = 0;
    bool framed = false;
    for (int tries = 0; settings.scale <= 0 && tries < 10 && !framed; ++tries) {
        SDL_PumpEvents();
        framed = SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0 &&
                 (top | left | bottom | right) != 0;
        if (!framed) SDL_Delay(10);
    }
    if (framed) {
        const int fitting = preferred_scale(usable.w - left - right, usable.h - top - bottom);
        if (fitting < w.scale) {
            w.scale = fitting;
            SDL_SetWindowSize(w.window, picture_step_width * w.scale, picture_step_height * w.scale);
            SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    // Deliberately without SDL_RENDERER_PRESENTVSYNC: the demo keeps its own 70 Hz.
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) {
        fail(w, why_not, std::string("SDL cannot draw into the window: ") + SDL_GetError());
        return false;
    }
    w.mode13h_texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    if (!w.mode13h_texture) {
        fail(w, why_not, std::string("SDL cannot make a texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(w.mode13h_texture, SDL_ScaleModeNearest);
    // Keys are read as key presses; no text input (and no input method popping up) is needed.
    SDL_StopTextInput();
    if (settings.fullscreen) sdl_window_set_fullscreen(w, true);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderPresent(w.renderer);
    return true;
}

PictureRect sdl_window_picture(const SdlWindow& w) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w.renderer, &width, &height);
    // A window keeps the largest whole step it has room for (the one it was opened with, until
    // the user resizes it); fullscreen takes the step that suits the screen best, whatever
    // step the window had.
    const int scale = w.fullscreen ? preferred_scale(width, height) : 0;
    return centred_picture(width, height, scale);
}

void sdl_window_draw(SdlWindow& w, const Machine& m, int64_t retrace) {
    const PictureRect picture = sdl_window_picture(w);
    const SDL_Rect dst{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    if (m.mode == DisplayMode::mode13h)
        draw_mode13h(w, m, dst);
    else
        draw_text(w, m, picture, dst, retrace);
}

void sdl_window_present(SdlWindow& w, const Machine& m, int64_t retrace, bool force) {
    // What decides the window's picture: its size and mode, and the display's bytes (the DAC
    // as shown, low 6 bits) or text state with the blink phases.
    std::vector<uint8_t>& now = w.scratch_presented;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w.renderer, &width, &height);
    now.clear();
    for (int v : {width, height, static_cast<int>(m.mode)})
        for (int b = 0; b < 4; ++b) now.push_back(static_cast<uint8_t>(v >> (8 * b)));
    if (m.mode == DisplayMode::mode13h) {
        now.insert(now.end(), m.vga.begin(), m.vga.end());
        for (uint8_t v : m.dac.entries) now.push_back(v & 0x3F);
    } else {
        const size_t at = now.size();
        now.resize(at + text_state_bytes);
        text_display_state(m, std::span<uint8_t, text_state_bytes>(now.data() + at, text_state_bytes));
        const TextRenderOptions phases = text_blink_phases(retrace);
        now.push_back(phases.blink_phase_on);
        now.push_back(phases.cursor_phase_on);
    }
    if (!force && now == w.presented) return;
    sdl_window_draw(w, m, retrace);
    SDL_RenderPresent(w.renderer);
    std::swap(w.presented, now);
}

void sdl_window_set_fullscreen(SdlWindow& w, bool on) {
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    w.fullscreen = on;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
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
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    redraw = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Scancode key = e.key.keysym.scancode;
                const uint16_t mod = e.key.keysym.mod;
                const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
                if (alt && !ctrl && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)) {
                    if (!e.key.repeat) {
                        sdl_window_set_fullscreen(w, !w.fullscreen);
                        redraw = true;
                    }
                    break;
                }
                if (ctrl && !alt && key == SDL_SCANCODE_C) {
                    request = WindowRequest::interrupt;
                    break;
                }
                if (auto k = bios_key(key, mod); k && m.keys.size() < bios_key_buffer_size)
                    m.keys.push_back(*k);
                break;
            }
            default:
                break;
        }
    }
    if (redraw && request == WindowRequest::none) sdl_window_present(w, m, retrace, true);
    return request;
}

std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height) {
    SDL_GetRendererOutputSize(w.renderer, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        pixels.clear();
    return pixels;
}

void sdl_window_close(SdlWindow& w) {
    if (w.fullscreen) SDL_ShowCursor(SDL_ENABLE);
    if (w.text_texture) SDL_DestroyTexture(w.text_texture);
    if (w.mode13h_texture) SDL_DestroyTexture(w.mode13h_texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w = SdlWindow{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Audio may still be playing through SDL; SDL as a whole goes only with its last user.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace hollomer
