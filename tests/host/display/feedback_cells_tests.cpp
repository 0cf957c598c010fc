// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback in character cells: where each piece stands in the terminal's status row and
// over a window's picture, the bar of the whole demo, the keys panel.
#include <gtest/gtest.h>

#include <string>

#include "host/display/feedback_cells.h"
#include "host/viewer/viewer_keys.h"
#include "support/sample_feedback.h"

namespace hollomer {
namespace {

std::string row_text(const FeedbackCells& cells, int row) {
    std::string text;
    for (int c = 0; c < cells.columns; ++c) text += static_cast<char>(cells.at(c, row).glyph);
    return text;
}

bool clear_row(const FeedbackCells& cells, int row) {
    for (int c = 0; c < cells.columns; ++c)
        if (cells.at(c, row).paper != FeedbackColour::clear) return false;
    return true;
}

Feedback everything() { return testing::sample_feedback("volume 70"); }

TEST(FeedbackCells, NothingToSayLeavesEveryCellClear) {
    const FeedbackCells cells = feedback_cells(Feedback{}, 80, 24, FeedbackLayout::over_picture, true);
    EXPECT_FALSE(cells.any);
    for (int r = 0; r < 24; ++r) EXPECT_TRUE(clear_row(cells, r));
}

TEST(FeedbackCells, TheStatusRowHoldsEverythingButTheKeys) {
    const FeedbackCells cells = feedback_cells(everything(), 80, 24, FeedbackLayout::status_row, false);
    for (int r = 0; r < 23; ++r) EXPECT_TRUE(clear_row(cells, r)) << r;
    const std::string row = row_text(cells, 23);
    EXPECT_EQ(row.substr(0, 8), " paused ");
    EXPECT_EQ(cells.at(1, 23).paper, FeedbackColour::grey);
    EXPECT_EQ(row.substr(8, 11), " volume 70 ");
    EXPECT_EQ(row.substr(19, 25), " space_poem  0:42 / 3:10 ");
    EXPECT_EQ(row.substr(70), " rec 0:12 ");
    EXPECT_EQ(cells.at(71, 23).paper, FeedbackColour::red);
    // The bar between them: the scene marks at its start and half way, a quarter played.
    const int bar = 19 + 25 + 1, width = 70 - bar - 1;
    EXPECT_EQ(cells.at(bar, 23).glyph, 0xB3);
    EXPECT_EQ(cells.at(bar + width / 2, 23).glyph, 0xB3);
    EXPECT_EQ(cells.at(bar + 1, 23).paper, FeedbackColour::grey);
    EXPECT_EQ(cells.at(bar + width / 4 + 1, 23).paper, FeedbackColour::dark_grey);
    // A narrow terminal: what fits, the bar first to go.
    const FeedbackCells narrow = feedback_cells(everything(), 40, 10, FeedbackLayout::status_row, false);
    EXPECT_EQ(row_text(narrow, 9).substr(0, 19), " paused  volume 70 ");
    EXPECT_EQ(row_text(narrow, 9).substr(30), " rec 0:12 ");
}

TEST(FeedbackCells, OverThePictureTheStateStandsTopLeftAndWhereWeAreAtTheBottom) {
    const FeedbackCells cells = feedback_cells(everything(), 80, 30, FeedbackLayout::over_picture, true);
    const std::string top = row_text(cells, 1);
    EXPECT_EQ(top.substr(1, 8), " paused ");
    EXPECT_EQ(top.substr(10, 11), " volume 70 ");
    EXPECT_EQ(top.substr(69, 10), " rec 0:12 ");
    EXPECT_EQ(row_text(cells, 27).substr(1, 25), " space_poem  0:42 / 3:10 ");
    EXPECT_EQ(cells.at(1, 28).glyph, 0xB3);           // the bar, its first mark
    EXPECT_EQ(cells.at(78, 28).paper, FeedbackColour::dark_grey);
    EXPECT_TRUE(clear_row(cells, 0));
    EXPECT_TRUE(clear_row(cells, 29));
    EXPECT_TRUE(clear_row(cells, 15));
}

TEST(FeedbackCells, TheKeysPanelListsTheKeysOfTheFrontEnd) {
    Feedback f;
    f.state = "paused";
    f.keys_help = true;
    for (bool in_window : {true, false}) {
        const FeedbackCells cells = feedback_cells(f, 80, 24, FeedbackLayout::status_row, in_window);
        std::string all;
        for (int r = 0; r < cells.rows; ++r) all += row_text(cells, r) + "\n";
        for (const ViewerKeyRow& row : viewer_key_rows()) {
            const bool listed = all.find(std::string(row.keys)) != std::string::npos;
            EXPECT_EQ(listed, in_window ? row.in_window : row.in_terminal) << row.keys;
        }
        EXPECT_NE(all.find(keys_help_title), std::string::npos);
        EXPECT_NE(all.find(keys_help_footer), std::string::npos);
        // Framed, and the status row still says the show is paused.
        EXPECT_NE(all.find('\xDA'), std::string::npos);
        EXPECT_EQ(row_text(cells, 23).substr(0, 8), " paused ");
    }
    // A small window: the rows wrap, and what does not fit goes from the end (the way back to
    // the show stays).
    const FeedbackCells small = feedback_cells(f, 40, 30, FeedbackLayout::over_picture, true);
    std::string all;
    for (int r = 0; r < small.rows; ++r) all += row_text(small, r);
    EXPECT_NE(all.find("Esc, Q"), std::string::npos);
    EXPECT_NE(all.find("back to the show"), std::string::npos);
}

// The panel in little room (the smallest window, small terminals): it never covers the state
// or where we are, which stand while it shows, and whatever keys it must leave out, the way
// back to the show stays whole.
TEST(FeedbackCells, TheKeysPanelLeavesTheStateAndWhereWeAreAndTheWayBackWhole) {
    Feedback f = everything();
    f.message.clear();
    f.recording.clear();
    f.keys_help = true;
    struct Case {
        int columns, rows;
        FeedbackLayout layout;
        int state_row, where_row;
    };
    for (const Case& c : {Case{40, 30, FeedbackLayout::over_picture, 1, 27}, Case{80, 30, FeedbackLayout::over_picture, 1, 27},
                          Case{30, 10, FeedbackLayout::status_row, 9, 9}, Case{60, 20, FeedbackLayout::status_row, 19, 19},
                          Case{40, 12, FeedbackLayout::over_picture, 1, 9}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        const FeedbackCells cells = feedback_cells(f, c.columns, c.rows, c.layout, true);
        const int at = c.layout == FeedbackLayout::over_picture ? 1 : 0;
        EXPECT_EQ(row_text(cells, c.state_row).substr(static_cast<size_t>(at), 8), " paused ");
        if (c.where_row != c.state_row) {
            EXPECT_EQ(row_text(cells, c.where_row).substr(static_cast<size_t>(at), 25), " space_poem  0:42 / 3:10 ");
        }
        // (The bar's marks are the frame's upright too.)
        const bool bar_below = c.layout == FeedbackLayout::over_picture;
        std::string panel;
        for (int r = 0; r < cells.rows; ++r) {
            const std::string text = row_text(cells, r);
            const bool with_bar = r == (bar_below ? c.where_row + 1 : c.where_row);
            if (r == c.state_row || r == c.where_row || with_bar) {
                EXPECT_EQ(text.find_first_of(with_bar ? "\xDA\xBF\xC0\xD9\xC4" : "\xDA\xBF\xC0\xD9\xC4\xB3"), std::string::npos)
                    << "the panel in row " << r;
                continue;
            }
            panel += text;
        }
        std::string words;
        for (char ch : panel)
            if (ch != ' ' && ch != '\xB3') words += ch;
        std::string footer;
        for (char ch : std::string(keys_help_footer))
            if (ch != ' ') footer += ch;
        EXPECT_NE(words.find(footer), std::string::npos) << panel;
        EXPECT_NE(words.find("Esc,Q"), std::string::npos);
    }
}

}  // namespace
}  // namespace hollomer
