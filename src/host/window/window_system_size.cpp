// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/window_system_size.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace hollomer {

// Stores SDL's size first, so that both early returns leave a usable answer, then on X11
// overwrites it with the size the X server reports.
void window_system_size(SDL_Window* window, int& width, int& height) {
    SDL_GetWindowSize(window, &width, &height);
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return;
    width = attributes.width;
    height = attributes.height;
#endif
}

}  // namespace hollomer
