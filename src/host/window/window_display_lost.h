// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X server going away under the window (xkill, the server stopped, an ssh tunnel gone).
//
// Xlib's default is to end the program on the spot (status 1), with every output unfinished.
// Watched, the loss is only noted; the window's next look at its events ends the run as a
// hang-up does, each output completed with what the run made until then.
#pragma once

#include <SDL.h>

namespace hollomer {

// Watch the connection of this window's display (on X11; elsewhere nothing).
void watch_display_connection(SDL_Window* window);

// The connection has been lost since it was watched.
bool display_connection_lost();

}  // namespace hollomer
