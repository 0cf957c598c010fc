// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/viewer_keys.h"

#include <algorithm>
#include <string>

#include "host/viewer/wrapped_lines.h"

namespace hollomer {
namespace {

// Turns a key press into a viewer command and holds the table that describes the keys.
// viewer_command decides by its own switches and reads nothing from the table, so a changed
// binding has to be made in both. viewer_keys_help lays the table out as text through help_entry,
// and viewer_key_rows hands out the same rows.
constexpr uint8_t scan_page_up = 73;
constexpr uint8_t scan_page_down = 81;
constexpr uint8_t scan_f1 = 59;
constexpr uint8_t scan_f10 = 68;

// The two flags at a row's end are in_window and in_terminal, both true when left out. The order
// here is the order of the help text.
constexpr ViewerKeyRow key_rows[] = {
    {"Esc, Q", "the end screen, as at the show's end; again: finish at once", "esc q"},
    {"P, Space, Pause", "pause (other keys act and it stays paused); again: go on", "p space pause"},
    {"Page Down, N", "the next scene", "pgdn n"},
    {"Page Up, B", "this scene's start; near its start, the one before", "pgup b"},
    {"+, -, M", "louder, quieter (steps of 10), mute", "+ - m"},
    {"T", "where we are: the scene, the time, the scene marks", "t"},
    {"H, F1, ?", "these keys (the show pauses)", "h f1 ?"},
    {"F10", "whole steps or the largest picture that fits", "f10", true, false},
    {"Alt+Enter", "fullscreen", "", true, false},
    {"Ctrl+F5", "a screenshot (hollomer-0001.png, ...)", ""},
    {"Ctrl+Shift+F5", "start or stop recording a video with its sound (also Ctrl+Alt+F5)", "", true, false},
    {"Ctrl+C", "end the program at once", ""},
    {"Ctrl+Z", "suspend; fg goes on from where it stopped", "", false, true},
};

}  // namespace

// A press with a character is decided by the character alone; the scan code counts only when the
// character is 0.
ViewerCommand viewer_command(const KeyPress& key) {
    if (key.character == 0) {
        switch (key.scan_code) {
            case pause_key.scan_code: return ViewerCommand::pause;
            case scan_page_down: return ViewerCommand::next_scene;
            case scan_page_up: return ViewerCommand::scene_back;
            case scan_f1: return ViewerCommand::keys_help;
            case scan_f10: return ViewerCommand::scaling;
            default: return ViewerCommand::none;
        }
    }
    switch (key.character) {
        // 27 is the ASCII code of Esc.
        case 27: case 'q': case 'Q': return ViewerCommand::end_show;
        case 'p': case 'P': case ' ': return ViewerCommand::pause;
        case 'n': case 'N': return ViewerCommand::next_scene;
        case 'b': case 'B': return ViewerCommand::scene_back;
        // '=' is + without Shift on a US keyboard.
        case '+': case '=': return ViewerCommand::louder;
        case '-': return ViewerCommand::quieter;
        case 'm': case 'M': return ViewerCommand::mute;
        case 't': case 'T': return ViewerCommand::where;
        case 'h': case 'H': case '?': return ViewerCommand::keys_help;
        default: return ViewerCommand::none;
    }
}

// The span stays valid for the whole run, as the table is static.
std::span<const ViewerKeyRow> viewer_key_rows() { return key_rows; }

std::string viewer_keys_help() {
    std::string text =
        "Keys during the show, in the window and the terminal (the configuration screen\n"
        "keeps its own; in --keys by the names in brackets):\n";
    // The longest keys set the column for all rows: "P, Space, Pause" has 15 characters, so the
    // words begin at column 19 (two spaces before the keys, two after) and have 60 columns.
    size_t keys_width = 0;
    for (const ViewerKeyRow& row : key_rows) keys_width = std::max(keys_width, row.keys.size());
    for (const ViewerKeyRow& row : key_rows) {
        const std::string does = std::string(row.does) + (!row.in_terminal ? " (window)" : !row.in_window ? " (terminal)" : "");
        const std::string names = row.names.empty() ? "" : "[" + std::string(row.names) + "]";
        text += help_entry("  " + std::string(row.keys), does, static_cast<int>(keys_width) + 4, help_width, names);
    }
    return text;
}

}  // namespace hollomer
