// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's feedback (viewer/feedback.h) laid out in character cells over the picture: the
// same cells, in the PC's character set, for the terminal (its own cells) and the window
// (drawn with the VGA's font over the picture), so that both show it alike.
//
// Two layouts: on a terminal everything but the keys stands in the bottom row (the status
// row); over a window's picture the state and the message stand at the top left, a recording
// at the top right, where we are at the bottom. The keys are a framed panel in the middle.
#pragma once

#include <cstdint>
#include <vector>

#include "host/viewer/feedback.h"

namespace hollomer {

// The colours the feedback is drawn in; `clear` lets the picture show through, `shade` darkens
// it (see-through where the host can blend, black where not).
enum class FeedbackColour : uint8_t { clear, shade, black, grey, white, yellow, red, dark_grey };

struct FeedbackCell {
    uint8_t glyph = ' ';                      // a code of the PC's character set
    FeedbackColour ink = FeedbackColour::clear;
    FeedbackColour paper = FeedbackColour::clear;
    bool operator==(const FeedbackCell&) const = default;
};

enum class FeedbackLayout { status_row, over_picture };

struct FeedbackCells {
    int columns = 0;
    int rows = 0;
    std::vector<FeedbackCell> cells;          // rows x columns, row-major
    bool any = false;                         // some cell is not clear
    const FeedbackCell& at(int column, int row) const { return cells[static_cast<size_t>(row) * columns + column]; }
    bool operator==(const FeedbackCells&) const = default;
};

// in_window: the keys table lists the window's keys (else the terminal's).
FeedbackCells feedback_cells(const Feedback& feedback, int columns, int rows, FeedbackLayout layout,
                             bool in_window);

}  // namespace hollomer
