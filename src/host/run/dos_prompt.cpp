// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run/dos_prompt.h"

#include <string>

namespace hollomer {
namespace {

constexpr uint8_t light_grey = 0x07;

// Writes from the top left, one cell at a time. Once row reaches text_rows, further characters are
// dropped, so a long command tail can't run past the text memory.
struct Writer {
    Machine& m;
    int row = 0;
    int column = 0;

    void put(char c) {
        if (row >= text_rows) return;
        const int cell = row * text_columns + column;
        // The command line comes from the host's shell; anything outside ASCII shows as "?".
        const auto byte = static_cast<unsigned char>(c);
        // Each cell is two bytes, the character and then its attribute.
        m.text[2 * cell] = byte >= 0x20 && byte < 0x7F ? byte : '?';
        m.text[2 * cell + 1] = light_grey;
        // Wraps as soon as a row is full, so text that exactly fills one is followed by an empty
        // row when line() ends it.
        if (++column == text_columns) new_line();
    }
    void line(std::string_view text) {
        for (char c : text) put(c);
        new_line();
    }
    void new_line() {
        column = 0;
        ++row;
    }
};

}  // namespace

void write_dos_prompt_screen(Machine& m, std::string_view command_tail) {
    for (int cell = 0; cell < text_columns * text_rows; ++cell) {
        m.text[2 * cell] = ' ';
        m.text[2 * cell + 1] = light_grey;
    }
    Writer w{m};
    w.line("");
    w.line("C:\\>cd \\demos\\hollomer");
    w.line("");
    std::string command = "C:\\DEMOS\\HOLLOMER>hollomer.exe";
    if (!command_tail.empty()) command += " " + std::string(command_tail);
    w.line(command);
    // The row below the command: 4, counted from 0, when the command fits on one row. A tail that
    // fills the screen leaves w.row past the end, hence the limit.
    m.console.cursor_row = w.row < text_rows ? w.row : text_rows - 1;
    m.console.cursor_column = 0;
}

}  // namespace hollomer
