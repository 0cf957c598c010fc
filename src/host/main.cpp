// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>
#include <iostream>

#include "driver/options.h"
#include "host/terminal/ansi_text.h"
#include "host/host_options.h"
#include "host/session.h"
#include "host/version_text.h"
#include "host/viewer/viewer_keys.h"
#include "host/sound/alsa_midi_port.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// The demo's usage screen, printed on the emulated console and read back from it.
std::string demo_usage_text() {
    using namespace hollomer;
    reset_machine();
    set_text_mode();
    std::vector<PrintedText> printed;
    // The text arrives as a view, so each piece is copied into a string that lasts until the
    // conversion after print_usage() has returned.
    pc().hooks.on_print = [&](std::string_view text, uint8_t attribute, bool line_end) {
        printed.push_back({std::string(text), attribute, line_end});
    };
    print_usage();
    // The hook holds a reference to the local printed, so it must be gone before this function
    // returns. The assignment clears the machine's other hooks as well.
    pc().hooks = {};
    return printed_text_to_terminal(printed, ::isatty(1));
}

// One line per port that --midi-port takes: its address and its name.
int list_midi_ports() {
    using namespace hollomer;
    std::string why_not;
    const std::vector<MidiPortInfo> ports = alsa_midi_ports(why_not);
    // A reason in why_not means the query failed and gives status 1. An empty list without a
    // reason is no failure: the note goes to stderr, stdout stays empty and the status is 0.
    if (!why_not.empty()) {
        std::cerr << "hollomer: " << why_not << "\n";
        return 1;
    }
    if (ports.empty()) std::cerr << "hollomer: no ALSA sequencer port takes MIDI\n";
    for (const MidiPortInfo& p : ports) std::cout << p.client << ":" << p.port << " " << p.port_name << "\n";
    // Flushed before the stream is tested, so that a write that fails late, on a full disk for
    // instance, still reaches the exit status.
    std::cout << std::flush;
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hollomer;
    ParsedCommandLine command_line = parse_command_line(argc, argv);
    // One line for each mistake; --help lists the options.
    for (const auto& error : command_line.errors) std::cerr << "hollomer: " << error << "\n";
    // Mistakes outrank every request: a wrong option next to --help gives status 2 and no help. Of
    // the requests, version is tested first, then help, then the port list, and a session starts
    // only when none was made.
    if (!command_line.errors.empty()) return 2;
    if (command_line.host.version) {
        std::cout << version_text("hollomer") << std::flush;
        return std::cout ? 0 : 1;
    }
    if (command_line.host.help) {
        std::cout << "Usage: hollomer [HOST OPTIONS] [DEMO OPTIONS]\n\n" << host_options_help() << "\n"
                  << viewer_keys_help() << "\nThe demo's own options:\n\n" << demo_usage_text() << std::flush;
        return 0;
    }
    if (command_line.host.list_midi_ports) return list_midi_ports();
    return run_session(command_line);
}
