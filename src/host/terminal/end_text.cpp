// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/end_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/terminal/ansi_text.h"

namespace hollomer {

// Copies the visible left part of each row of m.text into one packed array, has text_cells_to_ansi
// encode it, and flushes the result to stdout. Without a usable width from the ioctl the rows stay
// whole. The cursor is held inside the cut: at 60 columns, column 70 becomes 59.
void leave_text_screen_on_terminal(const Machine& m) {
    int columns = text_columns;
    struct winsize ws {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) columns = std::min<int>(columns, ws.ws_col);
    std::vector<uint8_t> cells;
    for (int row = 0; row < text_rows; ++row) {
        const auto first = m.text.begin() + 2 * row * text_columns;
        cells.insert(cells.end(), first, first + 2 * columns);
    }
    std::string text = text_cells_to_ansi(cells, columns, text_rows, m.console.cursor_row,
                                          std::min(m.console.cursor_column, columns - 1));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace hollomer
