# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
add_library(hollomer_warnings INTERFACE)
target_compile_options(hollomer_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(HOLLOMER_WERROR)
  target_compile_options(hollomer_warnings INTERFACE -Werror)
endif()
if(HOLLOMER_SANITIZE)
  target_compile_options(hollomer_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(hollomer_warnings INTERFACE -fsanitize=address,undefined)
endif()
if(HOLLOMER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HOLLOMER_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for the fuzzer in every library; the harnesses link the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined
                      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined)
endif()
