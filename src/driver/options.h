// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the settings it gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/run_state.h"

namespace hollomer {

// The command tail the demo was started with (the host sets it before the driver runs).
void set_command_tail(const std::string& tail);
const std::string& command_tail();

// The tail as the options are matched against it: leading and trailing spaces removed, lower
// case, every "/" and "\" turned into "-".
std::string prepare_command_line(std::string_view tail);

// Clear the screen and print the usage text (the program ends after it).
void print_usage();

// True when the prepared command line asks for the usage text ("?" or "-h" anywhere).
bool usage_requested(std::string_view prepared);

// True when the demo shows its configuration screen, which waits for keys (no "-noconfig",
// no usage text).
bool configuration_screen_shown(std::string_view prepared);

// How the demo reads one word of its command tail: as one of its options, as a longer word
// holding one (the demo finds its options anywhere in the line, so "-sb:zz" chooses the Sound
// Blaster and "-hello" the usage text), or not at all.
struct DemoWordReading {
    bool known = false;          // exactly one of the demo's options
    std::string found;           // otherwise: the option found inside it, empty when none is
};
DemoWordReading read_demo_word(std::string_view word, bool more_words_follow);

// Read the command line, maybe show the configuration screen, and fill the run-wide options.
// Ends the program after the usage text and on Esc in the configuration screen.
void choose_options();

// The speed test: 32,000 passes of floating-point work timed with the clock; a fast machine
// gets the most retrace waiting.
VsyncMode run_speed_test();

// The speed test's clock and the Sound Blaster probe, replaceable so that tests can give a
// clock reading of their choice and see whether the probe ran. Empty members use time_of_day
// and probe_sb_base.
struct OptionServices {
    std::function<float()> clock;
    std::function<uint16_t()> probe_sb;
};
OptionServices& option_services();

}  // namespace hollomer
