# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every dependency comes from Debian's packages (see .ci/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window's size as the X server has it (SDL's can be wrong after a fullscreen request).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(ADPLUG REQUIRED IMPORTED_TARGET adplug)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# Video export: FFmpeg's libraries, with the encoders Debian builds in (libx264, libvpx, libopus).
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)

# The demo's music needs nothing but the emulated PC; the FM chip's sound (Nuked OPL3 from
# adplug) is made in the host.
add_library(hollomer_music_deps INTERFACE)

# The VGA text font: Debian's console-data ships the classic 8x16 CP437 ROM font.
find_file(HOLLOMER_CONSOLE_FONT default8x16.psf.gz PATHS /usr/share/consolefonts REQUIRED)
find_file(HOLLOMER_CONSOLE_FONT_8X8 alt-8x8.psf.gz PATHS /usr/share/consolefonts REQUIRED)
find_package(ZLIB REQUIRED)
