// MIDI to an ALSA sequencer port, for a hardware (or other software) synthesizer: every
// message is sent the moment the program makes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hollomer {

struct AlsaMidiPort;
struct AlsaMidiPortDeleter {
    void operator()(AlsaMidiPort* port) const;
};
using AlsaMidiPortPtr = std::unique_ptr<AlsaMidiPort, AlsaMidiPortDeleter>;

// Connects to destination ("CLIENT:PORT") or, without one, offers a port for others to
// subscribe to. nullptr with why_not set when the sequencer or the port is not there.
AlsaMidiPortPtr open_alsa_midi_port(const std::optional<std::string>& destination, std::string& why_not);
void alsa_midi_send(AlsaMidiPort& port, const std::vector<uint8_t>& message);

}  // namespace hollomer
