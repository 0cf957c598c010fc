// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One face for the ways the demo can be seen: a window, a terminal, or nothing (headless).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/host_options.h"
#include "host/viewer/feedback.h"
#include "platform/machine.h"

namespace hollomer {

struct FrontEnd {
    std::string name;                               // "window", "terminal": for messages only
    // What it can do. draws_on_terminal: it draws on the terminal the program was started
    // from, so lines about the run wait for its end (they would be drawn over). capture_keys:
    // it has a key for screenshots of what it shows; record_keys: and one for recordings.
    bool draws_on_terminal = false;
    bool capture_keys = false;
    bool record_keys = false;
    std::function<void(const Machine&)> present;    // the display as it stands at a retrace
    std::function<void(Machine&)> poll_input;       // move pending keys into the keyboard queue
    std::function<void(const Machine&, int status)> close;  // the program has ended
    // Optional: a short word on the state of the show ("paused", "volume 70"), "" for none;
    // what the picture is to tell the viewer, drawn over the display from the next time it is
    // shown on (never into what is recorded); and the viewer's toggle between whole steps and
    // the largest picture that fits (true: it fits now).
    std::function<void(const std::string& status)> show_status;
    std::function<void(const Feedback& feedback)> show_feedback;
    std::function<bool()> toggle_scaling;
    // Set by the session where a front end has capture keys: a screenshot at the size the
    // picture is shown (or a size of its choosing), and recording started or stopped.
    std::function<void(const Machine&, int width, int height)> on_screenshot_key;
    std::function<void(const Machine&)> on_record_key;
    // Set by the session: the program is being suspended (true) or has come back (false).
    // Time stands still for the demo and its sound meanwhile, so the show goes on from where
    // it stopped instead of jumping ahead.
    std::function<void(bool away)> hold_time;
};

// A window on the desktop, or nullptr with why_not saying why none could be opened.
std::unique_ptr<FrontEnd> open_window_front_end(const HostOptions& options, std::string& why_not);

// The terminal on standard output (keys from standard input or the controlling terminal), or
// nullptr with why_not saying why it cannot show the demo. Closing restores the terminal as it
// was found and prints nothing.
std::unique_ptr<FrontEnd> open_terminal_front_end(const HostOptions& options, std::string& why_not);

struct FrontEndChoice {
    std::unique_ptr<FrontEnd> front_end;  // nullptr: headless
    bool failed = false;                  // the front end asked for cannot be had (said why)
};

// The front end the options ask for: a window when one opens, else this terminal, else
// headless; the usage text is always headless. What went wrong is said on standard error.
FrontEndChoice choose_front_end(const HostOptions& options, bool usage_only);

}  // namespace hollomer
