// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_display_lost.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <atomic>

namespace hollomer {
namespace {

std::atomic<bool> lost = false;

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib calls both once it has found a connection broken; the defaults say so and end the
// program. Returning from both leaves the display dead, its calls doing nothing.
int on_io_error(Display*) {
    lost = true;
    return 0;
}
void on_connection_lost(Display*, void*) { lost = true; }
#endif

}  // namespace

void watch_display_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost, nullptr);
#else
    (void)window;
#endif
}

bool display_connection_lost() { return lost; }

}  // namespace hollomer
