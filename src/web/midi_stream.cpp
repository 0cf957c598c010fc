// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/midi_stream.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "host/sound/midi_catch_up.h"
#include "host/sound/opl_chip_skip.h"
#include "host/sound/sound_levels.h"
#include "host/sound/fm_output.h"

// What the JavaScript host does for General MIDI (`Module.hollomerHost`, see web_host.cpp):
// gmLoad(name): start loading the synthesizer and the soundfont of that name; gmState(): 0
// while it loads, 1 when it is ready, 2 when it cannot be had (gmProblem() says why);
// gmNew(rate): a new synthesizer with the soundfont at that sample rate; gmSend(bytes): one
// complete message; gmRender(out): fill `out` with the next out.length / 2 stereo frames.
EM_JS(void, js_gm_load, (const char* soundfont), {
    const h = Module.hollomerHost;
    if (h && h.gmLoad) h.gmLoad(UTF8ToString(soundfont));
});
EM_JS(int, js_gm_state, (), {
    const h = Module.hollomerHost;
    return h && h.gmState ? h.gmState() : 2;
});
EM_JS(int, js_gm_problem, (char* out, int size), {
    const h = Module.hollomerHost;
    return stringToUTF8(h && h.gmProblem ? h.gmProblem() : 'the page has no synthesizer', out, size);
});
EM_JS(void, js_gm_new, (double rate), { Module.hollomerHost.gmNew(rate); });
EM_JS(void, js_gm_send, (const uint8_t* bytes, int length), {
    Module.hollomerHost.gmSend(HEAPU8.subarray(bytes, bytes + length));
});
EM_JS(void, js_gm_render, (float* out, int frames), {
    Module.hollomerHost.gmRender(HEAPF32.subarray(out >> 2, (out >> 2) + 2 * frames));
});

namespace hollomer {
namespace {

enum GmState : int { gm_loading = 0, gm_ready = 1, gm_unavailable = 2 };

// The synthesizer is loaded, or never will be; the run stands still meanwhile.
bool wait_for_synth(MidiStream& s) {
    if (s.failed) return false;
    int state = js_gm_state();
    while (state == gm_loading) {
        emscripten_sleep(20);
        state = js_gm_state();
    }
    if (state == gm_ready) return true;
    char why[256];
    js_gm_problem(why, sizeof why);
    std::fprintf(stderr, "hollomer: MIDI: %s; MIDI plays silently\n", why);
    s.failed = true;
    s.pending.clear();
    return false;
}

// This time line's synthesizer, its first frame at sample `origin`.
bool start_synth(MidiStream& s, int64_t origin) {
    if (!wait_for_synth(s)) return false;
    js_gm_new(static_cast<double>(opl_sample_rate));
    s.started = true;
    s.origin = origin;
    s.frames = 0;
    return true;
}

// The synthesizer's frames up to (not including) sample `end`, added to out (whose first
// frame is sample `first`) at the stream's level; with out null, made and not heard.
void render_to(MidiStream& s, float* out, int64_t first, int64_t end) {
    const int64_t from = s.origin + s.frames;
    if (end <= from) return;
    const size_t frames = static_cast<size_t>(end - from);
    s.block.resize(2 * frames);
    js_gm_render(s.block.data(), static_cast<int>(frames));
    s.frames += static_cast<int64_t>(frames);
    if (!out) return;
    // Only frames of the samples asked for are heard.
    const int64_t skip = std::max<int64_t>(0, first - from);
    for (size_t i = 2 * static_cast<size_t>(skip); i < 2 * frames; ++i)
        out[2 * (from - first) + static_cast<int64_t>(i)] += s.level * s.block[i];
}

void send(const std::vector<uint8_t>& message) {
    js_gm_send(message.data(), static_cast<int>(message.size()));
}

}  // namespace

void midi_reset(MidiStream& s) {
    s = MidiStream{};
    s.level = level_factor(soundfont_level_db(web_soundfont));
}

void midi_take(MidiStream& s, int64_t time_us, std::vector<uint8_t> message) {
    if (s.failed) return;
    if (!s.loading) {
        s.loading = true;
        js_gm_load(web_soundfont);
    }
    s.pending.push_back({time_us, std::move(message)});
}

void midi_mix_into(MidiStream& s, float* out, int64_t first, int64_t count) {
    if (s.catching_up || (!s.started && s.pending.empty())) return;
    if (!s.started && !start_synth(s, opl_sample_at(s.pending.front().time_us))) return;
    const int64_t end = first + count;
    size_t taken = 0;
    for (; taken < s.pending.size(); ++taken) {
        const MidiMessage& m = s.pending[taken];
        const int64_t at = opl_sample_at(m.time_us);
        if (at >= end) break;
        render_to(s, out, first, at);
        send(m.bytes);
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(taken));
    render_to(s, out, first, end);
}

void midi_restart(MidiStream& s) {
    s.started = false;
    s.pending.clear();
    s.catching_up = true;
}

void midi_caught_up(MidiStream& s, int64_t now_us) {
    if (!s.catching_up) return;
    s.catching_up = false;
    std::vector<MidiMessage> kept = std::move(s.pending);
    s.pending.clear();
    if (kept.empty() || !start_synth(s, opl_sample_at(kept.front().time_us))) return;
    // Sound starts on a synthesizer block's boundary, the settling time before now.
    const int64_t from = opl_sample_at(std::max<int64_t>(0, now_us - catch_up_settle_us)) - s.origin;
    const int64_t resume = from > 0 ? from / midi_synth_block_frames * midi_synth_block_frames : 0;
    MidiHeldNotes held;
    bool sounding = resume == 0;
    auto start_sounding = [&] {
        s.frames = resume;   // the silence before is skipped, not made
        for (const auto& note_on : midi_held_note_ons(held)) send(note_on);
        sounding = true;
    };
    for (const MidiMessage& m : kept) {
        const int64_t at = opl_sample_at(m.time_us);
        if (!sounding && at - s.origin >= resume) start_sounding();
        if (!sounding) {
            if (midi_hold_message(held, m.bytes)) send(m.bytes);
            continue;
        }
        render_to(s, nullptr, 0, at);
        send(m.bytes);
    }
    if (!sounding) start_sounding();
    // What the settling makes is not heard.
    render_to(s, nullptr, 0, opl_sample_at(now_us));
}

}  // namespace hollomer
