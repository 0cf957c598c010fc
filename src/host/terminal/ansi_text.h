// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text-mode pictures and console prints written to a terminal: CP437 characters as UTF-8, the
// 16 text colours and blinking as ANSI SGR attributes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/run/printed_text.h"

namespace hollomer {

// The SGR sequence for a text attribute, resetting first: "\x1b[0;" then "5;" when the blink
// bit is set, the foreground (30-37, 90-97 for the bright colours 8-15) and the background
// (40-47). The VGA's colour order (1 blue, 4 red) is mapped to ANSI's (1 red, 4 blue).
std::string attribute_sgr(uint8_t attribute);

// Text cells, (character, attribute) pairs row by row, as terminal output: every row begins
// with the SGR of its first cell, changes colours only where the attribute changes and ends
// with "\x1b[0m" so that a resized terminal does not smear colours; rows are separated by
// "\n" and the last has none. Then the cursor goes to (cursor_row, cursor_column), 0-based in
// the block: "\r", up with "\x1b[nA" and right with "\x1b[nC" as needed.
std::string text_cells_to_ansi(std::span<const uint8_t> cells, int columns, int rows, int cursor_row,
                               int cursor_column);

// Prints as terminal output, "\n" for each line end. With colours, the console's light grey on
// black is left to the terminal's own colours and every other attribute is set with its SGR
// and reset after the text; without, plain text.
std::string printed_text_to_terminal(const std::vector<PrintedText>& prints, bool colours);

}  // namespace hollomer
