# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made by `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (packaging/check-package does it all and checks the result), and
# the source tarball, made by the target package_source.

set(CPACK_PACKAGE_NAME hollomer)
set(CPACK_PACKAGE_VENDOR "The hollomer developers")
set(CPACK_PACKAGE_CONTACT "${HOLLOMER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA demo with an FM or General MIDI soundtrack")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# Checked when the package is made: the paths built into the program and its manual pages are
# those of CMAKE_INSTALL_PREFIX.
set(CPACK_HOLLOMER_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/deb/cpack-project.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# General MIDI (-mpu401) plays through FluidSynth with one of these soundfonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is the summary; cpack indents these lines and writes the empty one as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "hollow meridian is a demo for the PC: one pass of full-screen VGA mode 13h
effects, about three minutes long, to a looping soundtrack on an FM chip
(OPL2) or General MIDI, between a text-mode configuration screen and an end
screen that stays on the terminal.

This native version plays in a window, in a terminal when there is no
display, or headless in virtual time for rendering; it writes the show as a
video, its soundtrack as WAV or MIDI. The tools hollomer-archive and
hollomer-song take the demo's archive and soundtrack apart into pictures and
text and build new ones, which hollomer plays with --archive.")

# The source tarball: what the repository holds, without builds, Git's files or editors'.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME hollomer-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
  "/\\\\.git/" "/\\\\.git$" "/\\\\.gitmodules$" "/build[^/]*/" "/review/" "\\\\.part$" "~$" "\\\\.swp$"
  "/node_modules/" "/__pycache__/")

include(CPack)
