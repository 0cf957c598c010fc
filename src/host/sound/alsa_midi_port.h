// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI to an ALSA sequencer port, for a hardware (or other software) synthesizer: every
// message is sent the moment the program makes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hollomer {

struct AlsaMidiPort;
struct AlsaMidiPortDeleter {
    void operator()(AlsaMidiPort* port) const;
};
using AlsaMidiPortPtr = std::unique_ptr<AlsaMidiPort, AlsaMidiPortDeleter>;

// A sequencer port that takes MIDI from other programs.
struct MidiPortInfo {
    int client = 0;
    int port = 0;
    std::string client_name;
    std::string port_name;
};

// The ports hollomer can play to, in the sequencer's order (the system's own ports left out).
// Empty with why_not set when there is no sequencer.
std::vector<MidiPortInfo> alsa_midi_ports(std::string& why_not);

// The port that wanted names among ports: "CLIENT:PORT" numbers, else a port's name, else a
// client's name (its first port); names compare without regard to case.
std::optional<MidiPortInfo> find_midi_port(const std::vector<MidiPortInfo>& ports, std::string_view wanted);

// Connects to destination (as find_midi_port takes it, or anything ALSA's own address syntax
// takes, such as a client name's beginning) or, without one, offers a port for others to
// subscribe to. nullptr with why_not set when the sequencer or the port is not there.
AlsaMidiPortPtr open_alsa_midi_port(const std::optional<std::string>& destination, std::string& why_not);
void alsa_midi_send(AlsaMidiPort& port, const std::vector<uint8_t>& message);

}  // namespace hollomer
