// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ALSA sequencer ports that --midi-port takes, by number or by name, and their listing.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "host/sound/alsa_midi_port.h"
#include "support/run_helpers.h"

namespace hollomer {
namespace {

TEST(MidiPorts, APortIsFoundByItsAddressItsNameOrItsClientsName) {
    // Two ports share the client name Keys, to show which one a client name picks, and one port
    // name holds digits and a colon without being an address.
    const std::vector<MidiPortInfo> ports = {
        {14, 0, "Midi Through", "Midi Through Port-0"},
        {128, 0, "FLUID Synth (4242)", "Synth input port (4242:0)"},
        {129, 0, "Keys", "Keys MIDI 1"},
        {129, 1, "Keys", "Keys MIDI 2"},
    };
    // Names match whole and in any letter case. "Keys" names a client with two ports and gives the
    // first, 129:0, while "Keys MIDI" only begins two port names and finds nothing. "14:" does not
    // fall back to port 0.
    const struct {
        const char* wanted;
        int client, port;   // -1: none
    } cases[] = {
        {"128:0", 128, 0},          {"129:1", 129, 1},
        {"keys midi 2", 129, 1},    {"Synth input port (4242:0)", 128, 0},
        {"Keys", 129, 0},           {"fluid synth (4242)", 128, 0},
        {"130:0", -1, -1},          {"Keys MIDI", -1, -1},
        {"", -1, -1},               {"14:", -1, -1},
    };
    for (const auto& c : cases) {
        const std::optional<MidiPortInfo> found = find_midi_port(ports, c.wanted);
        if (c.client < 0) {
            EXPECT_FALSE(found) << c.wanted;
        } else {
            ASSERT_TRUE(found) << c.wanted;
            EXPECT_EQ(found->client, c.client) << c.wanted;
            EXPECT_EQ(found->port, c.port) << c.wanted;
        }
    }
}

TEST(MidiPorts, TheListingIsOneAddressAndNameALineOrSaysWhyThereIsNone) {
    const std::string hollomer = std::string(HOLLOMER_BUILD_DIR) + "/hollomer";
    // The echoed exit status becomes the last line of the output, so one string carries both the
    // listing and the result.
    const std::string out = testing::command_output("'" + hollomer + "' --list-midi-ports 2>/dev/null; echo \"status $?\"");
    // The order of the redirections matters: standard error is pointed at the pipe first, and only
    // then is standard output dropped. The other way round both would be lost.
    const std::string err = testing::command_output("'" + hollomer + "' --list-midi-ports 2>&1 >/dev/null");
    std::string why;
    // An empty list with no reason given means a working sequencer without ports, which still
    // counts as success. The call must come first in the expression, since it fills in why.
    const bool sequencer = !alsa_midi_ports(why).empty() || why.empty();
    if (!sequencer) {
        EXPECT_EQ(out, "status 1\n");
        EXPECT_EQ(err, "hollomer: " + why + "\n");
        return;
    }
    std::istringstream lines(out);
    std::string line;
    const std::regex port_line(R"(\d+:\d+ .+)");
    // The loop stops at the status line and leaves it in line for the check below. With no ports
    // that is the first line, and no port line is checked.
    while (std::getline(lines, line) && line.rfind("status ", 0) != 0)
        EXPECT_TRUE(std::regex_match(line, port_line)) << line;
    EXPECT_EQ(line, "status 0");
}

}  // namespace
}  // namespace hollomer
