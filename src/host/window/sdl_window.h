// Window: the demo in an SDL2 window on the desktop (window_front_end.cpp opens it).
//
// The SDL2 window: what the display shows, drawn at 4:3 (see window_layout.h), and the keys
// typed into it. Everything runs on the demo's thread; nothing here waits for the monitor.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/display/text_render.h"
#include "host/window/window_frame.h"
#include "platform/machine.h"

namespace hollomer {

inline constexpr const char* window_title = "hollow meridian";

struct SdlWindowSettings {
    int scale = 0;            // steps of 320x240; 0: the largest that suits the desktop
    bool fullscreen = false;
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* mode13h_texture = nullptr;   // 320x200, stretched nearest-neighbour
    SDL_Texture* text_texture = nullptr;      // 720x400 repeated, stretched smoothly
    TextRepeat text_texture_repeat{0, 0};
    int scale = 0;                            // the window's step when it opened
    bool fullscreen = false;
    std::vector<uint32_t> mode13h_pixels;
    std::vector<uint32_t> text_pixels;
    std::vector<uint8_t> text_rgb;
    std::vector<uint8_t> text_texture_state;  // what the text texture shows, to skip redraws
    std::vector<uint8_t> scratch_text_state;
    std::vector<uint8_t> presented;           // what the window shows, to skip unchanged frames
    std::vector<uint8_t> scratch_presented;
};

// What the user asked for in the window since the last pump.
enum class WindowRequest { none, close, interrupt };

// Opens SDL's video and the window. False, with a one-line reason, when there is no display to
// open it on: SDL's fallback to its offscreen or dummy driver counts as none unless the
// SDL_VIDEODRIVER environment variable asked for that driver.
bool sdl_window_open(SdlWindow& w, const SdlWindowSettings& settings, std::string& why_not);

// Draw the display into the renderer (not yet shown). `retrace` is the number of the VGA's
// frame being shown; the cursor and the blink attribute follow it.
void sdl_window_draw(SdlWindow& w, const Machine& m, int64_t retrace);

// Draw and show, unless the window already shows exactly this (a still picture costs nothing);
// `force` draws anyway (the window system lost the picture).
void sdl_window_present(SdlWindow& w, const Machine& m, int64_t retrace, bool force = false);

// Handle pending window events: keys go to m.keys (as the BIOS buffer takes them), Alt+Enter
// toggles fullscreen, a picture the window system lost is drawn again.
WindowRequest sdl_window_pump(SdlWindow& w, Machine& m, int64_t retrace);

void sdl_window_set_fullscreen(SdlWindow& w, bool on);

// Window, renderer and SDL's video released.
void sdl_window_close(SdlWindow& w);

// The picture's rectangle in the renderer's output, as the window is now.
PictureRect sdl_window_picture(const SdlWindow& w);

// The renderer's output as 0xAARRGGBB words (after sdl_window_draw), for checks.
std::vector<uint32_t> sdl_window_read_pixels(SdlWindow& w, int& width, int& height);

// The VGA frame shown at emulated time now_us: the number of retraces started by then.
int64_t retrace_number_at(int64_t now_us);

}  // namespace hollomer
