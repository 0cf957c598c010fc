#include "host/sound/sound_renderer.h"

#include <algorithm>

namespace hollomer {
namespace {

constexpr size_t compact_after_floats = 1 << 16;

int64_t source_end(const SoundSource& s, const std::vector<float>& data) {
    return s.first_frame + static_cast<int64_t>((data.size() - s.read) / 2);
}

void start_opl(SoundRenderer& r, int64_t time_us) {
    std::string why;
    r.opl = make_opl_renderer(&why, r.low_latency, r.fast_opl);
    if (!r.opl) {
        r.problems.push_back("FM sound: " + why);
        return;
    }
    r.opl_chip_offset = opl_sample_at(time_us);
    r.opl_source.first_frame = output_frame_at(time_us);
    r.opl_source.read = 0;
}

void start_synth(SoundRenderer& r, int64_t time_us) {
    if (r.synth_failed || !r.soundfont) return;
    std::string why;
    r.synth = make_midi_synth(*r.soundfont, why);
    if (!r.synth) {
        r.synth_failed = true;
        r.problems.push_back("MIDI: " + why + "; MIDI plays silently");
        return;
    }
    sound_adopt_synth(r, std::move(r.synth), time_us);
}

void advance_opl(SoundRenderer& r, int64_t time_us) {
    if (r.opl) opl_render_to(*r.opl, opl_sample_at(time_us) - r.opl_chip_offset);
}

void advance_synth(SoundRenderer& r, int64_t time_us) {
    if (r.synth) midi_synth_render_to(*r.synth, output_frame_at(time_us) - r.synth_origin);
}

// Drop frames that lie before the mix position (a source started late).
void align(SoundSource& s, std::vector<float>& data, int64_t mixed) {
    if (s.first_frame >= mixed) return;
    const int64_t have = static_cast<int64_t>((data.size() - s.read) / 2);
    const int64_t drop = std::min(mixed - s.first_frame, have);
    s.read += 2 * static_cast<size_t>(drop);
    s.first_frame += drop;
}

void add_source(SoundSource& s, std::vector<float>& data, float* out, int64_t mixed, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        const int64_t frame = mixed + static_cast<int64_t>(i);
        if (frame < s.first_frame) continue;
        const size_t at = s.read + 2 * static_cast<size_t>(frame - s.first_frame);
        if (at + 1 >= data.size()) break;
        out[2 * i] += data[at];
        out[2 * i + 1] += data[at + 1];
    }
    // Consume the frames of this take that the source held.
    const int64_t end = mixed + static_cast<int64_t>(frames);
    if (end > s.first_frame) {
        const int64_t have = static_cast<int64_t>((data.size() - s.read) / 2);
        const int64_t used = std::min(end - s.first_frame, have);
        s.read += 2 * static_cast<size_t>(used);
        s.first_frame += used;
    }
    if (s.read >= compact_after_floats) {
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(s.read));
        s.read = 0;
    }
}

}  // namespace

void sound_adopt_synth(SoundRenderer& r, MidiSynthPtr synth, int64_t time_us) {
    r.synth = std::move(synth);
    r.synth_origin = output_frame_at(time_us);
    r.synth_source.first_frame = r.synth_origin;
    r.synth_source.read = 0;
}

void sound_advance(SoundRenderer& r, int64_t time_us) {
    advance_opl(r, time_us);
    advance_synth(r, time_us);
    r.advanced_frame = std::max(r.advanced_frame, output_frame_at(time_us));
}

void sound_apply(SoundRenderer& r, const SoundEvent& event) {
    if (event.kind == SoundEventKind::opl_register) {
        if (!r.opl) start_opl(r, event.time_us);
        if (!r.opl) return;
        advance_opl(r, event.time_us);
        opl_write_register(*r.opl, event.reg, event.value);
    } else if (event.kind == SoundEventKind::midi_message) {
        if (!r.synth) start_synth(r, event.time_us);
        if (!r.synth) return;
        advance_synth(r, event.time_us);
        midi_synth_send(*r.synth, event.midi);
    }
    r.advanced_frame = std::max(r.advanced_frame, output_frame_at(event.time_us));
}

void sound_finish(SoundRenderer& r) {
    if (r.opl) opl_flush(*r.opl);
    r.finished = true;
}

int64_t sound_ready_frames(const SoundRenderer& r) {
    // While events may come, a frame is ready when every started source has made it; at the
    // end, the longest source (or the last event's time) decides and the others add silence.
    int64_t end = r.advanced_frame;
    auto limit = [&](int64_t source) { end = r.finished ? std::max(end, source) : std::min(end, source); };
    if (r.opl) limit(source_end(r.opl_source, opl_output(*r.opl)));
    if (r.synth) limit(source_end(r.synth_source, midi_synth_output(*r.synth)));
    return std::max<int64_t>(0, end - r.mixed);
}

size_t sound_take(SoundRenderer& r, float* out, size_t max_frames) {
    if (r.opl) align(r.opl_source, opl_output(*r.opl), r.mixed);
    if (r.synth) align(r.synth_source, midi_synth_output(*r.synth), r.mixed);
    const size_t frames = static_cast<size_t>(std::min<int64_t>(sound_ready_frames(r),
                                                                static_cast<int64_t>(max_frames)));
    std::fill(out, out + 2 * frames, 0.0f);
    if (r.opl) add_source(r.opl_source, opl_output(*r.opl), out, r.mixed, frames);
    if (r.synth) add_source(r.synth_source, midi_synth_output(*r.synth), out, r.mixed, frames);
    r.mixed += static_cast<int64_t>(frames);
    return frames;
}

}  // namespace hollomer
