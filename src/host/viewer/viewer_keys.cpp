// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/viewer/viewer_keys.h"

namespace hollomer {
namespace {

constexpr uint8_t scan_page_up = 73;
constexpr uint8_t scan_page_down = 81;
constexpr uint8_t scan_f10 = 68;

}  // namespace

ViewerCommand viewer_command(const KeyPress& key) {
    if (key.character == 0) {
        switch (key.scan_code) {
            case pause_key.scan_code: return ViewerCommand::pause;
            case scan_page_down: return ViewerCommand::next_scene;
            case scan_page_up: return ViewerCommand::scene_back;
            case scan_f10: return ViewerCommand::scaling;
            default: return ViewerCommand::none;
        }
    }
    switch (key.character) {
        case 27: case 'q': case 'Q': return ViewerCommand::end_show;
        case 'p': case 'P': case ' ': return ViewerCommand::pause;
        case 'n': case 'N': return ViewerCommand::next_scene;
        case 'b': case 'B': return ViewerCommand::scene_back;
        case '+': case '=': return ViewerCommand::louder;
        case '-': return ViewerCommand::quieter;
        case 'm': case 'M': return ViewerCommand::mute;
        default: return ViewerCommand::none;
    }
}

std::string_view viewer_keys_help() {
    return "Keys during the show, in the window and the terminal (the configuration screen keeps its\n"
           "own; in --keys by the names in brackets):\n"
           "  Esc, Q           the end screen, as at the show's end; again: finish at once [esc q]\n"
           "  Pause, P, Space  pause (other keys act and it stays paused); again: go on    [pause p space]\n"
           "  Page Down, N     the next scene                                              [pgdn n]\n"
           "  Page Up, B       this scene's start; near its start, the one before          [pgup b]\n"
           "  +, -, M          louder, quieter (steps of 10), mute                         [+ - m]\n"
           "  F10              whole steps or the largest picture that fits (window)       [f10]\n"
           "  Alt+Enter        fullscreen (window); Ctrl+C ends the program at once\n"
           "  Ctrl+F5          a screenshot; Ctrl+Alt+F5 or Ctrl+Shift+F5: start or stop recording\n"
           "                   a video (window; numbered files in the current directory)\n";
}

}  // namespace hollomer
