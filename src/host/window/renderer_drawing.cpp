// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/renderer_drawing.h"

#include <cstdlib>
#include <filesystem>
#include <span>
#include <utility>

#include "host/display/text_render.h"
#include "host/window/sdl_window.h"
#include "platform/display_frame.h"

namespace hollomer {
namespace {

// A GPU driver the accelerated renderer could use: a DRM render node or NVIDIA's device. Without
// one, SDL's OpenGL renderer runs on Mesa's software rasterizer.
bool gpu_device_present() {
    // Mesa's own switch to software drawing: with it set, a device node would not show that the
    // GPU is used.
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced) return false;
    std::error_code error;
    // With `error` passed, a missing /dev/dri gives an empty loop instead of an exception, and the
    // NVIDIA device is still looked for.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidia0", error);
}

// Whether a renderer SDL made draws on the CPU after all.
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A renderer that cannot be queried counts as not software, so make_renderer keeps it.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // The prefix also takes in SDL's "opengles2"; for other renderers the flag above decides
    // alone.
    if (!info.name || !std::string_view(info.name).starts_with("opengl")) return false;
    // The renderer's context is current on this thread now.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned gl_renderer = 0x1F01;
    // Looked up at run time through SDL. If the function or its string is null, the renderer
    // counts as drawing on the GPU.
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
    return name && is_software_rasterizer(reinterpret_cast<const char*>(name));
}

SDL_Renderer* make_renderer(SDL_Window* window, RendererChoice choice) {
    // Deliberately without SDL_RENDERER_PRESENTVSYNC: the demo keeps its own 70 Hz.
    if (choice == RendererChoice::gpu_only) {
        if (!gpu_device_present()) return nullptr;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        // A device node does not prove that OpenGL uses it, so the renderer made is asked too. It
        // must be destroyed before returning null: a window holds one renderer at a time, and the
        // caller may go on to draw into the window surface instead.
        if (renderer && renders_in_software(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        return renderer;
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return renderer;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void output_size(const SdlWindow& w, int& width, int& height) {
    // Zeroed first, so a failed query reports 0x0 rather than whatever the caller had.
    width = height = 0;
    SDL_GetRendererOutputSize(w.rendered.renderer, &width, &height);
}

// Mode 13h repeated to whole multiples in a texture of its own, that shrunk smoothly to dst.
bool draw_mode13h_shrunk(RendererPicture& r, Mode13hMultiple multiple, const SDL_Rect& dst) {
    // The texture is kept from frame to frame and remade only for another multiple. After a failed
    // creation the pointer is null, so the next picture tries again.
    if (!r.shrink_texture || !(multiple == r.shrink_multiple)) {
        if (r.shrink_texture) SDL_DestroyTexture(r.shrink_texture);
        // Render target access is needed because the GPU draws into it: a multiple of 4 across and
        // 5 down gives 1280x1000.
        r.shrink_texture = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             screen_width * multiple.across, screen_height * multiple.down);
        if (!r.shrink_texture) return false;
        SDL_SetTextureScaleMode(r.shrink_texture, SDL_ScaleModeLinear);
        r.shrink_multiple = multiple;
    }
    // On failure the window is still the target, so the caller's plain stretch lands there.
    if (SDL_SetRenderTarget(r.renderer, r.shrink_texture) != 0) return false;
    SDL_RenderCopy(r.renderer, r.mode13h_texture, nullptr, nullptr);
    // Back to the window before the last copy; otherwise the shrunk picture would never reach it.
    SDL_SetRenderTarget(r.renderer, nullptr);
    SDL_RenderCopy(r.renderer, r.shrink_texture, nullptr, &dst);
    return true;
}

void draw_mode13h(RendererPicture& r, const Machine& m, const WindowPicture& picture, const SDL_Rect& dst) {
    r.mode13h_pixels.resize(mode13h_pixels);
    mode13h_to_argb32(m, std::span<uint32_t, mode13h_pixels>(r.mode13h_pixels.data(), mode13h_pixels));
    // The last argument is the bytes per row: 320 pixels of 4 bytes are 1280.
    SDL_UpdateTexture(r.mode13h_texture, nullptr, r.mode13h_pixels.data(), screen_width * 4);
    // Where the shrink cannot be drawn (no texture to draw into), the picture is stretched
    // nearest-neighbour as for a whole step.
    if (picture.shrunk_from && draw_mode13h_shrunk(r, *picture.shrunk_from, dst)) return;
    SDL_RenderCopy(r.renderer, r.mode13h_texture, nullptr, &dst);
}

void draw_text(RendererPicture& r, const Machine& m, const PictureRect& picture, const SDL_Rect& dst,
               int64_t retrace) {
    const TextRenderOptions options = text_blink_phases(retrace);
    const int width = text_render_width(options);
    const TextRepeat repeat = text_repeat_for(picture, width);
    const int texture_width = width * repeat.across;
    const int texture_height = text_render_height * repeat.down;
    // The repeat follows the picture's size, so resizing the window can call for another texture;
    // 720 columns repeated twice need one 1440 wide.
    if (!r.text_texture || !(repeat == r.text_texture_repeat)) {
        if (r.text_texture) SDL_DestroyTexture(r.text_texture);
        r.text_texture = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           texture_width, texture_height);
        if (!r.text_texture) return;
        SDL_SetTextureScaleMode(r.text_texture, SDL_ScaleModeLinear);
        r.text_texture_repeat = repeat;
        // A new texture holds no picture yet. Without this, an unchanged screen would compare
        // equal below and the conversion would be skipped.
        r.text_texture_state.clear();
    }
    // Text screens change seldom: convert only when what they show has changed.
    std::vector<uint8_t>& state = r.scratch_text_state;
    // Two bytes more for the blink and cursor phases, which change the picture while the text
    // state stays the same.
    state.resize(text_state_bytes + 2);
    text_display_state(m, std::span<uint8_t, text_state_bytes>(state.data(), text_state_bytes));
    state[text_state_bytes] = options.blink_phase_on;
    state[text_state_bytes + 1] = options.cursor_phase_on;
    if (state != r.text_texture_state) {
        r.text_pixels.resize(static_cast<size_t>(texture_width) * texture_height);
        text_to_argb32(m, options, repeat, r.text_rgb, r.text_pixels);
        SDL_UpdateTexture(r.text_texture, nullptr, r.text_pixels.data(), texture_width * 4);
        // Swapping keeps both buffers allocated; the old state left in the scratch one is
        // overwritten at the next call.
        std::swap(r.text_texture_state, state);
    }
    SDL_RenderCopy(r.renderer, r.text_texture, nullptr, &dst);
}

// The renderer clears and draws the whole picture every time.
void draw(SdlWindow& w, const Machine& m, const WindowPicture& picture, int64_t retrace, bool) {
    RendererPicture& r = w.rendered;
    const SDL_Rect dst{picture.rect.x, picture.rect.y, picture.rect.width, picture.rect.height};
    SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 255);
    // Blackens the borders around `dst` as well. After a present the back buffer's contents are
    // undefined, so nothing of the last picture can be relied on.
    SDL_RenderClear(r.renderer);
    if (m.mode == DisplayMode::mode13h)
        draw_mode13h(r, m, picture, dst);
    else
        draw_text(r, m, picture.rect, dst, retrace);
}

void show(SdlWindow& w) { SDL_RenderPresent(w.rendered.renderer); }

std::vector<uint32_t> read_pixels(SdlWindow& w, int& width, int& height) {
    output_size(w, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // Reads what has been drawn but not yet presented, so it belongs between `draw` and `show`. On
    // failure the vector is empty, though width and height keep the output's size.
    if (SDL_RenderReadPixels(w.rendered.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        pixels.clear();
    return pixels;
}

// Textures go before the renderer, which frees any it still owns and would leave these pointers
// dangling. The null checks let it close a half-opened path, and the reset makes a second call do
// nothing.
void close(SdlWindow& w) {
    RendererPicture& r = w.rendered;
    if (r.shrink_texture) SDL_DestroyTexture(r.shrink_texture);
    if (r.text_texture) SDL_DestroyTexture(r.text_texture);
    if (r.mode13h_texture) SDL_DestroyTexture(r.mode13h_texture);
    if (r.renderer) SDL_DestroyRenderer(r.renderer);
    r = RendererPicture{};
}

}  // namespace

const DrawingPath renderer_drawing{output_size, draw, show, read_pixels, close};

bool open_renderer_drawing(SdlWindow& w, RendererChoice choice, std::string& why_not) {
    RendererPicture& r = w.rendered;
    r.renderer = make_renderer(w.window, choice);
    if (!r.renderer) {
        why_not = choice == RendererChoice::gpu_only ? "no GPU renderer"
                                                     : std::string("SDL cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    r.mode13h_texture = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          screen_width, screen_height);
    if (!r.mode13h_texture) {
        // The error text is taken before `close`, whose SDL calls could replace it.
        why_not = std::string("SDL cannot make a texture: ") + SDL_GetError();
        // Drops the renderer too, so that open_drawing can turn to another path for the same
        // window.
        close(w);
        return false;
    }
    SDL_SetTextureScaleMode(r.mode13h_texture, SDL_ScaleModeNearest);
    return true;
}

// Looks for a name anywhere in the string, since drivers add details around it: "llvmpipe (LLVM,
// 256 bits)" matches. Case counts, and an empty string matches nothing.
bool is_software_rasterizer(std::string_view gl_renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    return false;
}

}  // namespace hollomer
