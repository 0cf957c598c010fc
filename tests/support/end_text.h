// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The end text of an archive as a terminal shows it.
#pragma once

#include <string>
#include <vector>

namespace hollomer::testing {

// The 25 rows of "END.SCR" in directory/HOLLOMER.BIN, CP437 as UTF-8, trailing blanks dropped.
std::vector<std::string> end_text_rows(const std::string& directory);

}  // namespace hollomer::testing
