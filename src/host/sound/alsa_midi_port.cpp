#include "host/sound/alsa_midi_port.h"

#include <alsa/asoundlib.h>

namespace hollomer {

struct AlsaMidiPort {
    snd_seq_t* seq = nullptr;
    int port = -1;
    snd_midi_event_t* encoder = nullptr;
};

void AlsaMidiPortDeleter::operator()(AlsaMidiPort* p) const {
    if (p->encoder) snd_midi_event_free(p->encoder);
    if (p->seq) snd_seq_close(p->seq);
    delete p;
}

namespace {

// ALSA reports failed steps on standard error by itself; the one line that matters is ours.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaMidiPortPtr open_alsa_midi_port(const std::optional<std::string>& destination, std::string& why_not) {
    snd_lib_error_set_handler(quiet_alsa);
    AlsaMidiPortPtr p(new AlsaMidiPort);
    if (int err = snd_seq_open(&p->seq, "default", SND_SEQ_OPEN_OUTPUT, 0); err < 0) {
        p->seq = nullptr;
        why_not = std::string("no ALSA sequencer (") + snd_strerror(err) + ")";
        return nullptr;
    }
    snd_seq_set_client_name(p->seq, "hollomer");
    p->port = snd_seq_create_simple_port(p->seq, "MPU-401", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (p->port < 0) {
        why_not = std::string("cannot make an ALSA sequencer port (") + snd_strerror(p->port) + ")";
        return nullptr;
    }
    if (destination) {
        snd_seq_addr_t addr{};
        if (snd_seq_parse_address(p->seq, &addr, destination->c_str()) < 0) {
            why_not = "no ALSA sequencer port " + *destination;
            return nullptr;
        }
        if (int err = snd_seq_connect_to(p->seq, p->port, addr.client, addr.port); err < 0) {
            why_not = "cannot connect to ALSA sequencer port " + *destination + " (" + snd_strerror(err) + ")";
            return nullptr;
        }
    }
    if (snd_midi_event_new(256, &p->encoder) < 0) {
        p->encoder = nullptr;
        why_not = "cannot make an ALSA MIDI encoder";
        return nullptr;
    }
    return p;
}

void alsa_midi_send(AlsaMidiPort& p, const std::vector<uint8_t>& message) {
    snd_midi_event_reset_encode(p.encoder);
    for (uint8_t byte : message) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        if (snd_midi_event_encode_byte(p.encoder, byte, &ev) != 1) continue;
        snd_seq_ev_set_source(&ev, p.port);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(p.seq, &ev);
    }
}

}  // namespace hollomer
