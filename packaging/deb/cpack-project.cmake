# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack for each package it makes. A Debian package installs under /usr, and the
# program finds its archive, and its manual pages name their folders, by the prefix the build
# was configured with, so a build for another prefix is refused here.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_HOLLOMER_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "A Debian package installs under /usr, but this build is for "
                        "${CPACK_HOLLOMER_INSTALL_PREFIX}: configure it with -DCMAKE_INSTALL_PREFIX=/usr")
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
