// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size as the window system has it.
//
// SDL takes a window asked to go fullscreen for the screen's size at once, and keeps that when
// nobody grants the request (no window manager): then only the X server knows that the window
// kept its size. Apart from Xlib, so that its macros meet no other code.
#pragma once

#include <SDL.h>

namespace hollomer {

// The X server's size of the window on X11; SDL's size elsewhere.
void window_system_size(SDL_Window* window, int& width, int& height);

}  // namespace hollomer
