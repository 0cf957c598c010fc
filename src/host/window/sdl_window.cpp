// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "host/window/window_keys.h"
#include "host/window/window_layout.h"
#include "host/window/window_system_size.h"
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

// A GPU driver the accelerated renderer could use: a DRM render node or NVIDIA's device. Without
// one, SDL's OpenGL renderer runs on Mesa's software rasterizer.
bool gpu_device_present() {
    if (env_set("LIBGL_ALWAYS_SOFTWARE")) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidia0", error);
}

// Whether a renderer SDL made draws on the CPU after all.
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || !std::string_view(info.name).starts_with("opengl")) return false;
    // The renderer's context is current on this thread now.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned gl_renderer = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
    return name && is_software_rasterizer(reinterpret_cast<const char*>(name));
}

// The window surface for the program's own drawing; false when SDL gives none it can use.
bool open_own_surface(SdlWindow& w) {
    // The surface SDL would otherwise put on an OpenGL texture: a plain shared-memory image.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    w.own.surface = surface;
    w.own.valid = false;
    return true;
}

void fail(SdlWindow& w, std::string& why_not, std::string reason) {
    why_not = std::move(reason);
    sdl_window_close(w);
}

// A picture that is no whole step of 320x240: the pixels are first repeated to the next whole
// multiple in each direction (every row and column as wide as the others), and that is shrunk
// smoothly to the picture, so that no row is taller than its neighbours.
bool draw_mode13h_fitted(SdlWindow& w, const SDL_Rect& dst) {
    const int across = (dst.w + screen_width - 1) / screen_width;
    const int down = (dst.h + screen_height - 1) / screen_height;
    if (!w.fit_texture || across != w.fit_across || down != w.fit_down) {
        if (w.fit_texture) SDL_DestroyTexture(w.fit_texture);
        w.fit_texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          screen_width * across, screen_height * down);
        if (!w.fit_texture) return false;
        SDL_SetTextureScaleMode(w.fit_texture, SDL_ScaleModeLinear);
        w.fit_across = across;
        w.fit_down = down;
    }
    if (SDL_SetRenderTarget(w.renderer, w.fit_texture) != 0) return false;
    SDL_RenderCopy(w.renderer, w.mode13h_texture, nullptr, nullptr);
    SDL_SetRenderTarget(w.renderer, nullptr);
    SDL_RenderCopy(w.renderer, w.fit_texture, nullptr, &dst);
    return true;
}

void draw_mode13h(SdlWindow& w, const Machine& m, const SDL_Rect& dst) {
    w.mode13h_pixels.resize(mode13h_pixels);
    mode13h_to_argb32(m, std::span<uint32_t, mode13h_pixels>(w.mode13h_pixels.data(), mode13h_pixels));
    SDL_UpdateTexture(w.mode13h_texture, nullptr, w.mode13h_pixels.data(), screen_width * 4);
    const bool whole = dst.w % picture_step_width == 0 && dst.h % picture_step_height == 0;
    if (w.fit && !whole && draw_mode13h_fitted(w, dst)) return;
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
        if (w.fit_texture) SDL_DestroyTexture(w.fit_texture);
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

// The picture at the window surface's size, as sdl_window_picture gives it.
PictureRect picture_in(const SdlWindow& w, int width, int height) {
    if (w.fit) return fitted_picture(width, height);
    const int scale = w.fullscreen ? preferred_scale(width, height) : 0;
    return centred_picture(width, height, scale);
}

// Text mode: rendered and repeated as for a texture, then stretched smoothly into the picture.
void draw_own_text(SdlWindow& w, const Machine& m, SDL_Surface* surface, int64_t retrace) {
    const PictureRect& picture = w.own.map.picture;
    const TextRenderOptions options = text_blink_phases(retrace);
    const int width = text_render_width(options);
    const TextRepeat repeat = text_repeat_for(picture, width);
    const int text_width = width * repeat.across;
    const int text_height = text_render_height * repeat.down;
    w.text_pixels.resize(static_cast<size_t>(text_width) * text_height);
    text_to_argb32(m, options, repeat, w.text_rgb, w.text_pixels);
    // 0xFFRRGGBB words are the window's pixels as they are when it is xRGB or ARGB.
    const uint32_t format = surface->format->format;
    const bool same = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* text = SDL_CreateRGBSurfaceWithFormatFrom(w.text_pixels.data(), text_width, text_height, 32,
                                                           text_width * 4, same ? format : uint32_t{SDL_PIXELFORMAT_ARGB8888});
    if (!text) return;
    SDL_Surface* source = same ? text : SDL_ConvertSurfaceFormat(text, format, 0);
    SDL_Rect dst{picture.x, picture.y, picture.width, picture.height};
    if (source) {
        if (text_width == picture.width && text_height == picture.height) SDL_BlitSurface(source, nullptr, surface, &dst);
        else SDL_SoftStretchLinear(source, nullptr, surface, &dst);
        if (source != text) SDL_FreeSurface(source);
    }
    SDL_FreeSurface(text);
}

// Mode 13h in a picture that is no whole step, drawn by the program: as the renderer does it
// (draw_mode13h_fitted), repeated to the next whole multiples, then shrunk smoothly.
void draw_own_mode13h_fitted(SdlWindow& w, const Machine& m, SDL_Surface* surface, const PictureRect& picture) {
    const int across = (picture.width + screen_width - 1) / screen_width;
    const int down = (picture.height + screen_height - 1) / screen_height;
    w.mode13h_pixels.resize(mode13h_pixels);
    mode13h_to_argb32(m, std::span<uint32_t, mode13h_pixels>(w.mode13h_pixels.data(), mode13h_pixels));
    const int width = screen_width * across, height = screen_height * down;
    w.text_pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = &w.mode13h_pixels[static_cast<size_t>(y / down) * screen_width];
        uint32_t* to = &w.text_pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) to[x] = from[x / across];
    }
    const uint32_t format = surface->format->format;
    const bool same = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormatFrom(w.text_pixels.data(), width, height, 32, width * 4,
                                                          same ? format : uint32_t{SDL_PIXELFORMAT_ARGB8888});
    if (!big) return;
    SDL_Surface* source = same ? big : SDL_ConvertSurfaceFormat(big, format, 0);
    SDL_Rect dst{picture.x, picture.y, picture.width, picture.height};
    if (source) {
        SDL_SoftStretchLinear(source, nullptr, surface, &dst);
        if (source != big) SDL_FreeSurface(source);
    }
    SDL_FreeSurface(big);
}

// Draws what changed into the window surface; the rectangles to send go to w.own.rects.
void draw_own(SdlWindow& w, const Machine& m, int64_t retrace, bool everything) {
    SurfacePicture& own = w.own;
    own.rects.clear();
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    if (surface != own.surface || surface->w != own.width || surface->h != own.height) {
        own.surface = surface;
        own.width = surface->w;
        own.height = surface->h;
        own.valid = false;
    }
    const PictureRect picture = picture_in(w, surface->w, surface->h);
    if (!(picture == own.map.picture)) {
        own.map = map_picture(picture);
        own.valid = false;
    }
    if (!own.valid) everything = true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const bool whole = picture.width % picture_step_width == 0 && picture.height % picture_step_height == 0;
    if (m.mode == DisplayMode::mode13h && w.fit && !whole) {
        draw_own_mode13h_fitted(w, m, surface, picture);
        own.rects.push_back({picture.x, picture.y, picture.width, picture.height});
        own.valid = false;
    } else if (m.mode == DisplayMode::mode13h) {
        // The DAC as shown (low 6 bits): when it changed, every row shows other colours.
        std::array<uint8_t, 768> dac;
        for (size_t i = 0; i < dac.size(); ++i) dac[i] = m.dac.entries[i] & 0x3F;
        if (everything || dac != own.dac) {
            own.dac = dac;
            for (int i = 0; i < 256; ++i)
                own.colours[static_cast<size_t>(i)] =
                    SDL_MapRGB(surface->format, widen_dac(dac[3 * i]), widen_dac(dac[3 * i + 1]), widen_dac(dac[3 * i + 2]));
            own.runs.assign(1, whole_display);
        } else {
            changed_rows(own.vga, m.vga, own.runs);
        }
        const PixelTarget target{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4};
        for (const RowRun& run : own.runs) {
            draw_mode13h_rows(m.vga, own.colours, own.map, target, run);
            const int top = own.map.first_row[static_cast<size_t>(run.first)];
            const int bottom = own.map.first_row[static_cast<size_t>(run.end)];
            const int left = own.map.first_column[static_cast<size_t>(run.first_column)];
            const int right = own.map.first_column[static_cast<size_t>(run.end_column)];
            if (bottom > top && right > left)
                own.rects.push_back({picture.x + left, picture.y + top, right - left, bottom - top});
        }
        std::copy(m.vga.begin(), m.vga.end(), own.vga.begin());
        own.valid = true;
    } else {
        draw_own_text(w, m, surface, retrace);
        own.rects.push_back({picture.x, picture.y, picture.width, picture.height});
        // The next mode 13h frame draws every row.
        own.valid = false;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (everything) own.rects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
}

// Within this long of opening, the window manager's frame may still arrive and shrink the step.
constexpr uint32_t frame_wait_ms = 500;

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

}  // namespace

bool is_software_rasterizer(std::string_view gl_renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    return false;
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
    w.fit = settings.fit;
    SDL_Rect usable{0, 0, 640, 480};
    const bool desktop_known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!desktop_known) usable = {0, 0, 640, 480};
    if (w.scale <= 0) {
        w.scale = preferred_scale(usable.w, usable.h);
    } else if (desktop_known && !is_invisible_driver(driver) && w.scale > largest_scale_that_fits(usable.w, usable.h)) {
        const int fitting = std::max(largest_scale_that_fits(usable.w, usable.h), 1);
        auto size = [](int step) {
            return std::to_string(picture_step_width * step) + "x" + std::to_string(picture_step_height * step);
        };
        w.notice = "--scale=" + std::to_string(w.scale) + " (" + size(w.scale) + ") is larger than the desktop (" +
                   std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); the window takes step " +
                   std::to_string(fitting) + " (" + size(fitting) + ")";
        w.scale = fitting;
    }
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
    // Deliberately without SDL_RENDERER_PRESENTVSYNC: the demo keeps its own 70 Hz. Where the
    // GPU renderer would be a software rasterizer (slow to start, many threads, much memory,
    // the whole window stretched every frame) the program draws the window itself.
    bool draw_itself = settings.renderer == WindowRenderer::software ||
                       (settings.renderer == WindowRenderer::automatic && !gpu_device_present());
    if (!draw_itself) {
        w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
        if (settings.renderer == WindowRenderer::automatic && (!w.renderer || renders_in_software(w.renderer))) {
            if (w.renderer) SDL_DestroyRenderer(w.renderer);
            w.renderer = nullptr;
            draw_itself = true;
        }
    }
    if (draw_itself && !open_own_surface(w)) w.own = SurfacePicture{};
    if (!sdl_window_draws_itself(w)) {
        if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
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
    }
    // Keys are read as key presses; no text input (and no input method popping up) is needed.
    SDL_StopTextInput();
    // The first picture is the demo's first frame, shown as soon as it is drawn.
    if (settings.fullscreen) sdl_window_set_fullscreen(w, true);
    return true;
}

// The size of what the window shows, in pixels.
void output_size(const SdlWindow& w, int& width, int& height) {
    width = height = 0;
    if (w.renderer) {
        SDL_GetRendererOutputSize(w.renderer, &width, &height);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
        width = surface->w;
        height = surface->h;
    }
}

PictureRect sdl_window_picture(const SdlWindow& w) {
    int width = 0, height = 0;
    output_size(w, width, height);
    // A window keeps the largest whole step it has room for (the one it was opened with, until
    // the user resizes it); fullscreen takes the step that suits the screen best, whatever
    // step the window had.
    return picture_in(w, width, height);
}

void sdl_window_draw(SdlWindow& w, const Machine& m, int64_t retrace) {
    if (sdl_window_draws_itself(w)) {
        draw_own(w, m, retrace, true);
        return;
    }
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
    output_size(w, width, height);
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
    if (sdl_window_draws_itself(w)) {
        // Only the part that changed since the last picture goes to the window.
        draw_own(w, m, retrace, force);
        if (!w.own.rects.empty())
            SDL_UpdateWindowSurfaceRects(w.window, w.own.rects.data(), static_cast<int>(w.own.rects.size()));
    } else {
        sdl_window_draw(w, m, retrace);
        SDL_RenderPresent(w.renderer);
    }
    std::swap(w.presented, now);
}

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

void sdl_window_set_fullscreen(SdlWindow& w, bool on) {
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    w.fullscreen = on;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    w.settling = true;
    w.fullscreen_asked_ticks = SDL_GetTicks();
}

// How long a window manager may take to grant a fullscreen request.
constexpr uint32_t fullscreen_grant_ms = 500;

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
                // The Pause key (no BIOS code): the host's, for pausing the show.
                if (key == SDL_SCANCODE_PAUSE) {
                    if (!e.key.repeat && m.keys.size() < bios_key_buffer_size) m.keys.push_back(pause_key);
                    break;
                }
                if (ctrl && key == SDL_SCANCODE_F5) {
                    if (!e.key.repeat) ++(alt || (mod & KMOD_SHIFT) ? w.record_keys : w.screenshot_keys);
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
    if (w.settling && request == WindowRequest::none) {
        int width = 0, height = 0;
        window_system_size(w.window, width, height);
        sdl_window_settle(w, m, retrace, width, height, SDL_GetTicks());
    }
    if (w.awaiting_frame && request == WindowRequest::none) fit_to_frame(w);
    return request;
}

std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height) {
    output_size(w, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    int status = -1;
    if (w.renderer) {
        status = SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
        status = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                   SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        // The window's pixels have no alpha; as read from a renderer, they are opaque.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
    }
    if (status != 0) pixels.clear();
    return pixels;
}

void sdl_window_close(SdlWindow& w) {
    if (w.fullscreen) SDL_ShowCursor(SDL_ENABLE);
    if (w.fit_texture) SDL_DestroyTexture(w.fit_texture);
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
