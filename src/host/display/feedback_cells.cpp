// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/display/feedback_cells.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/viewer/viewer_keys.h"
#include "host/viewer/wrapped_lines.h"

namespace hollomer {
namespace {

using Colour = FeedbackColour;

// Glyphs of the PC's character set.
constexpr uint8_t left_half_block = 0xDD;
constexpr uint8_t vertical_line = 0xB3;
constexpr uint8_t horizontal_line = 0xC4;
constexpr uint8_t top_left = 0xDA, top_right = 0xBF, bottom_left = 0xC0, bottom_right = 0xD9;

struct Painter {
    FeedbackCells& out;

    void put(int column, int row, uint8_t glyph, Colour ink, Colour paper) {
        if (column < 0 || row < 0 || column >= out.columns || row >= out.rows) return;
        out.cells[static_cast<size_t>(row) * out.columns + column] = {glyph, ink, paper};
        out.any = true;
    }
    // The words from `column` on, cut at `end`; returns the column after them.
    int text(int column, int row, std::string_view words, Colour ink, Colour paper, int end) {
        for (char c : words) {
            if (column >= end) break;
            put(column++, row, static_cast<uint8_t>(c), ink, paper);
        }
        return column;
    }
};

// " words ": a piece of the feedback on its own background.
struct Piece {
    std::string words;
    Colour ink;
    Colour paper;
    int width() const { return words.empty() ? 0 : static_cast<int>(words.size()) + 2; }
};

int draw_piece(Painter& p, int column, int row, const Piece& piece, int end) {
    if (piece.words.empty() || column >= end) return column;
    return p.text(column, row, " " + piece.words + " ", piece.ink, piece.paper, end);
}

Piece state_piece(const Feedback& f) { return {f.state, Colour::black, Colour::grey}; }
// (A seek's scene is said once where we are says it too.)
Piece message_piece(const Feedback& f) {
    if (f.where && f.message == f.where->scene) return {"", Colour::white, Colour::shade};
    return {f.message, Colour::white, Colour::shade};
}
Piece recording_piece(const Feedback& f) { return {f.recording, Colour::white, Colour::red}; }
Piece where_piece(const WhereWeAre& w) {
    return {w.time.empty() ? w.scene : w.scene + "  " + w.time, Colour::white, Colour::shade};
}

// The whole demo as a bar: what is behind us lighter, the scene starts marked.
void draw_bar(Painter& p, int column, int row, int width, const WhereWeAre& where) {
    if (width <= 0) return;
    const double played = std::clamp(where.played, 0.0, 1.0) * width;
    const int full = static_cast<int>(played);
    const bool half = played - full >= 0.5;
    const auto paper_at = [&](int i) { return i < full ? Colour::grey : Colour::dark_grey; };
    for (int i = 0; i < width; ++i) {
        if (i == full && half) p.put(column + i, row, left_half_block, Colour::grey, Colour::dark_grey);
        else p.put(column + i, row, ' ', paper_at(i), paper_at(i));
    }
    for (double mark : where.marks) {
        const int i = std::clamp(static_cast<int>(mark * width), 0, width - 1);
        p.put(column + i, row, vertical_line, Colour::yellow, paper_at(i));
    }
}

// A bar narrower than this says too little to be drawn.
constexpr int narrowest_bar = 8;

void lay_out_status_row(Painter& p, const Feedback& f) {
    const int row = p.out.rows - 1;
    int left = draw_piece(p, 0, row, state_piece(f), p.out.columns);
    left = draw_piece(p, left, row, message_piece(f), p.out.columns);
    int right = p.out.columns;
    const Piece recording = recording_piece(f);
    if (recording.width() > 0 && recording.width() <= right - left) {
        right -= recording.width();
        draw_piece(p, right, row, recording, p.out.columns);
    }
    if (!f.where) return;
    left = draw_piece(p, left, row, where_piece(*f.where), right);
    if (!f.where->marks.empty() && right - left - 2 >= narrowest_bar) draw_bar(p, left + 1, row, right - left - 2, *f.where);
}

// Over the picture, the feedback keeps a cell's margin from the edges where there is room.
int over_picture_margin(const FeedbackCells& out) { return out.rows >= 8 && out.columns >= 24 ? 1 : 0; }

void lay_out_over_picture(Painter& p, const Feedback& f) {
    const int margin = over_picture_margin(p.out);
    const int top = margin, end = p.out.columns - margin;
    int left = draw_piece(p, margin, top, state_piece(f), end);
    if (left > margin) ++left;
    left = draw_piece(p, left, top, message_piece(f), end);
    const Piece recording = recording_piece(f);
    if (recording.width() > 0 && recording.width() <= end - left) draw_piece(p, end - recording.width(), top, recording, end);
    if (!f.where) return;
    const int bar_row = p.out.rows - 1 - margin;
    const bool bar = !f.where->marks.empty() && end - margin >= narrowest_bar && bar_row - 1 > top;
    draw_piece(p, margin, bar ? bar_row - 1 : bar_row, where_piece(*f.where), end);
    if (bar) draw_bar(p, margin, bar_row, end - margin, *f.where);
}

struct PanelLine {
    std::string keys;
    std::string words;
    Colour ink = Colour::grey;
    bool in_column = false;                   // the words stand in the column beside the keys
    int key_row = -1;                         // the row of the keys table it shows, if any
};

// The rows the keys panel may take: all but those the state, the message and where we are
// stand in (they are said while the panel shows: the show is paused then).
struct PanelBand {
    int first = 0;
    int end = 0;
};

PanelBand panel_band(const FeedbackCells& out, FeedbackLayout layout) {
    if (layout == FeedbackLayout::status_row) return {0, out.rows - 1};
    const int margin = over_picture_margin(out);
    return {margin + 1, out.rows - margin - 2};
}

void draw_keys_panel(Painter& p, bool in_window, PanelBand band) {
    std::vector<const ViewerKeyRow*> rows;
    size_t keys_width = 0, does_width = 0;
    for (const ViewerKeyRow& row : viewer_key_rows()) {
        if (!(in_window ? row.in_window : row.in_terminal)) continue;
        rows.push_back(&row);
        keys_width = std::max(keys_width, row.keys.size());
        does_width = std::max(does_width, row.does.size());
    }
    // Inside the frame, a space on each side.
    const int inner = std::min(p.out.columns - 4, static_cast<int>(keys_width + 2 + does_width));
    if (inner < 16) return;
    const int words_width = inner - static_cast<int>(keys_width) - 2;
    std::vector<PanelLine> lines;
    lines.push_back({"", keys_help_title, Colour::yellow});
    lines.push_back({});
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto does = wrapped_lines(rows[r]->does, std::max(words_width, 8));
        for (size_t k = 0; k < does.size(); ++k)
            lines.push_back({k == 0 ? std::string(rows[r]->keys) : "", does[k], Colour::grey, true, static_cast<int>(r)});
    }
    lines.push_back({});
    for (const std::string& line : wrapped_lines(keys_help_footer, inner)) lines.push_back({"", line, Colour::yellow});
    // What does not fit goes: the blank lines first, then the last keys, each with all its
    // lines (the first keys' last lines, when they alone are too many); the title and the way
    // back to the show stay.
    const int room = band.end - band.first;
    while (static_cast<int>(lines.size()) + 2 > room) {
        auto blank = std::find_if(lines.begin(), lines.end(), [](const PanelLine& l) { return l.keys.empty() && l.words.empty(); });
        if (blank != lines.end()) {
            lines.erase(blank);
            continue;
        }
        auto last = std::find_if(lines.rbegin(), lines.rend(), [](const PanelLine& l) { return l.key_row >= 0; });
        if (last == lines.rend()) break;
        const int key_row = last->key_row;
        if (key_row > 0) std::erase_if(lines, [key_row](const PanelLine& l) { return l.key_row == key_row; });
        else lines.erase(std::next(last).base());
    }
    const int height = static_cast<int>(lines.size()) + 2, width = inner + 4;
    if (height > room) return;
    const int left = (p.out.columns - width) / 2, top = band.first + (room - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge_x = x == 0 || x == width - 1, edge_y = y == 0 || y == height - 1;
            uint8_t glyph = ' ';
            if (edge_x && edge_y) glyph = y == 0 ? (x == 0 ? top_left : top_right) : (x == 0 ? bottom_left : bottom_right);
            else if (edge_y) glyph = horizontal_line;
            else if (edge_x) glyph = vertical_line;
            p.put(left + x, top + y, glyph, Colour::grey, Colour::shade);
        }
    const int end = left + width - 2;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int row = top + 1 + static_cast<int>(k);
        const int words_at = left + 2 + (lines[k].in_column ? static_cast<int>(keys_width) + 2 : 0);
        p.text(left + 2, row, lines[k].keys, Colour::white, Colour::shade, end);
        p.text(words_at, row, lines[k].words, lines[k].ink, Colour::shade, end);
    }
}

}  // namespace

FeedbackCells feedback_cells(const Feedback& feedback, int columns, int rows, FeedbackLayout layout, bool in_window) {
    FeedbackCells out;
    out.columns = std::max(columns, 0);
    out.rows = std::max(rows, 0);
    out.cells.assign(static_cast<size_t>(out.columns) * out.rows, FeedbackCell{});
    if (out.cells.empty()) return out;
    Painter p{out};
    if (feedback.keys_help) draw_keys_panel(p, in_window, panel_band(out, layout));
    if (layout == FeedbackLayout::status_row) lay_out_status_row(p, feedback);
    else lay_out_over_picture(p, feedback);
    return out;
}

}  // namespace hollomer
