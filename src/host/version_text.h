// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What --version prints, the same for the program and its tools: the version on the first line
// (the line scripts read), then who holds the copyright and under which licences.
#pragma once

#include <string>
#include <string_view>

namespace hollomer {

inline std::string version_text(std::string_view program) {
    return std::string(program) + " " HOLLOMER_VERSION "\n"
           "Copyright 2026 The hollomer developers\n"
           "The program: GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "The archive's pictures, palettes, font, text screens, song and greetings:\n"
           "CC-BY-SA-4.0 <https://creativecommons.org/licenses/by-sa/4.0/>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace hollomer
