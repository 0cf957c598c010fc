// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/alsa_midi_port.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/system_reason.h"

namespace hollomer {

// Lists, opens and feeds ALSA sequencer ports. Listing and opening both walk the sequencer's
// clients through ports_of, and opening uses find_midi_port to pick one of them by number or name.
// The client handle, its port and the byte encoder are gathered in this one struct, whose deleter
// also releases a half-built one when opening gives up early. After that, alsa_midi_send turns
// message bytes into events for whoever is subscribed.
struct AlsaMidiPort {
    snd_seq_t* seq = nullptr;
    int port = -1;
    snd_midi_event_t* encoder = nullptr;
};

void AlsaMidiPortDeleter::operator()(AlsaMidiPort* p) const {
    // Either handle may still be null when opening stopped partway. Closing the sequencer takes
    // its port along.
    if (p->encoder) snd_midi_event_free(p->encoder);
    if (p->seq) snd_seq_close(p->seq);
    delete p;
}

namespace {

// ALSA's reason in plain words: the system's for an error number, ALSA's own otherwise.
std::string alsa_reason(int err) {
    // ENOENT, for one, arrives as -2 and is looked up as 2.
    return err < 0 && -err < SND_ERROR_BEGIN ? plain_system_reason(-err) : snd_strerror(err);
}

// ALSA reports failed steps on standard error by itself; the one line that matters is ours.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts matter: tolower is undefined for a negative char, which a UTF-8 byte can be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool parse_number(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Requiring the end of the text rejects "12x", though out then already holds 12; use out only
    // on true.
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

// Every port of seq that other programs may write to and subscribe to, but the system's.
std::vector<MidiPortInfo> ports_of(snd_seq_t* seq) {
    std::vector<MidiPortInfo> ports;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq);
    constexpr unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    // Each query finds the next higher number, so -1 starts at the very first client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self) continue;
        snd_seq_port_info_set_client(port, id);
        // Start over for each client, or the search would go on from the previous client's last
        // port.
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // Both bits of wanted must be there; a port that is writable but not open to
            // subscription is left out.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            ports.push_back({id, snd_seq_port_info_get_port(port), snd_seq_client_info_get_name(client),
                             snd_seq_port_info_get_name(port)});
        }
    }
    return ports;
}

}  // namespace

std::optional<MidiPortInfo> find_midi_port(const std::vector<MidiPortInfo>& ports, std::string_view wanted) {
    // "128:0" gives client 128, port 0. A name with a colon in it, or a pair that matches nothing,
    // goes on to the name searches whole.
    if (const size_t colon = wanted.find(':'); colon != std::string_view::npos) {
        int client = 0, port = 0;
        if (parse_number(wanted.substr(0, colon), client) && parse_number(wanted.substr(colon + 1), port))
            for (const MidiPortInfo& p : ports)
                if (p.client == client && p.port == port) return p;
    }
    // All port names are tried before any client name, so a later port's name beats an earlier
    // client's.
    for (const MidiPortInfo& p : ports)
        if (same_name(p.port_name, wanted)) return p;
    for (const MidiPortInfo& p : ports)
        if (same_name(p.client_name, wanted)) return p;
    return std::nullopt;
}

std::vector<MidiPortInfo> alsa_midi_ports(std::string& why_not) {
    snd_lib_error_set_handler(quiet_alsa);
    snd_seq_t* seq = nullptr;
    if (int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0); err < 0) {
        why_not = std::string("no ALSA sequencer (") + alsa_reason(err) + ")";
        return {};
    }
    std::vector<MidiPortInfo> ports = ports_of(seq);
    snd_seq_close(seq);
    return ports;
}

AlsaMidiPortPtr open_alsa_midi_port(const std::optional<std::string>& destination, std::string& why_not) {
    snd_lib_error_set_handler(quiet_alsa);
    AlsaMidiPortPtr p(new AlsaMidiPort);
    if (int err = snd_seq_open(&p->seq, "default", SND_SEQ_OPEN_OUTPUT, 0); err < 0) {
        // Keeps the deleter from closing a sequencer that never opened.
        p->seq = nullptr;
        why_not = std::string("no ALSA sequencer (") + alsa_reason(err) + ")";
        return nullptr;
    }
    snd_seq_set_client_name(p->seq, "hollomer");
    // Readable and open to subscription, because this port is the source that others listen to.
    p->port = snd_seq_create_simple_port(p->seq, "MPU-401", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (p->port < 0) {
        why_not = std::string("cannot make an ALSA sequencer port (") + alsa_reason(p->port) + ")";
        return nullptr;
    }
    if (destination) {
        snd_seq_addr_t addr{};
        // Exact matches come first; ALSA's own parser gets only what they leave.
        if (const std::optional<MidiPortInfo> found = find_midi_port(ports_of(p->seq), *destination)) {
            addr.client = static_cast<unsigned char>(found->client);
            addr.port = static_cast<unsigned char>(found->port);
        } else if (snd_seq_parse_address(p->seq, &addr, destination->c_str()) < 0) {
            why_not = "no ALSA sequencer port '" + *destination + "' (hollomer --list-midi-ports lists them)";
            return nullptr;
        }
        if (int err = snd_seq_connect_to(p->seq, p->port, addr.client, addr.port); err < 0) {
            why_not = "cannot connect to ALSA sequencer port " + *destination + " (" + alsa_reason(err) + ")";
            return nullptr;
        }
    }
    // The encoder's buffer is 256 bytes; a longer system exclusive message leaves in several
    // events.
    if (snd_midi_event_new(256, &p->encoder) < 0) {
        p->encoder = nullptr;
        why_not = "cannot make an ALSA MIDI encoder";
        return nullptr;
    }
    return p;
}

void alsa_midi_send(AlsaMidiPort& p, const std::vector<uint8_t>& message) {
    // Drops any unfinished message and running status, so each message must bring its own status
    // byte.
    snd_midi_event_reset_encode(p.encoder);
    for (uint8_t byte : message) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // Only the byte that completes an event gives 1: for 0xB0, 123, 0 that is the third.
        if (snd_midi_event_encode_byte(p.encoder, byte, &ev) != 1) continue;
        snd_seq_ev_set_source(&ev, p.port);
        // Addressed to all subscribers, which covers both a destination connected at opening and
        // programs that subscribe later.
        snd_seq_ev_set_subs(&ev);
        // Bypasses the sequencer's queues, so the event carries no schedule and goes out at once.
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(p.seq, &ev);
    }
}

}  // namespace hollomer
