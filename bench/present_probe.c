// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
/* Loaded into hollomer with LD_PRELOAD by bench/window_cost.sh: notes the wall-clock time of
 * the first picture the program shows (SDL_RenderPresent or an update of the window surface)
 * and how many it showed, and writes them at exit to the file named by
 * HOLLOMER_PRESENT_PROBE as "first_present_ns PRESENTS". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

static long long first_present_ns;
static long long presents;

static void note_present(void) {
    if (presents++ == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        first_present_ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    }
}

__attribute__((destructor)) static void write_notes(void) {
    const char* path = getenv("HOLLOMER_PRESENT_PROBE");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%lld %lld\n", first_present_ns, presents);
    fclose(f);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*next)(SDL_Renderer*);
    if (!next) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    note_present();
    next(renderer);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*next)(SDL_Window*);
    if (!next) next = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    note_present();
    return next(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*next)(SDL_Window*, const SDL_Rect*, int);
    if (!next) next = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    note_present();
    return next(window, rects, count);
}
