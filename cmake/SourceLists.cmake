# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The sources every host builds, named once for the native build (the top-level CMakeLists.txt
# and src/host) and the browser's (src/web): the demo itself, and the host-neutral run core
# that both hosts drive it with (power-on, the key feed, the viewer, the end report).
#
# hollomer_source_list(OUT SRC_DIR PART) sets OUT to the sources of PART under SRC_DIR (the
# project's src/): PART is demo or run_core.
function(hollomer_source_list out src part)
  if(part STREQUAL demo)
    set(globs runtime driver platform resources music scenes)
  elseif(part STREQUAL run_core)
    set(globs host/run host/viewer)
  else()
    message(FATAL_ERROR "hollomer_source_list: no part ${part}")
  endif()
  list(TRANSFORM globs REPLACE "(.+)" "${src}/\\1/*.cpp")
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
