# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page as one archive, ZIP: exactly the folder that is uploaded to a web server, its files
# at the top (unpacked into a server's folder, it is the page), each dated DATE so that the same
# page always gives the same bytes.
#   cmake -DWEB_BUILD=build-web -DZIP=hollomer-web-VERSION.zip -DDATE=YYYY-MM-DD -P web-zip.cmake
# The web build's upload folder is WEB_BUILD/site.
set(folder ${WEB_BUILD}/site)
file(GLOB_RECURSE files RELATIVE ${folder} LIST_DIRECTORIES false ${folder}/*)
if(NOT EXISTS ${folder}/index.html)
  message(FATAL_ERROR "No page in ${folder}: build it first (.ci/web)")
endif()
list(SORT files)
file(REMOVE ${ZIP}.part)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.part --format=zip --mtime=${DATE} -- ${files}
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot write ${ZIP}")
endif()
file(RENAME ${ZIP}.part ${ZIP})
list(JOIN files ", " listed)
message(STATUS "${ZIP}: ${listed}")
