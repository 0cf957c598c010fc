// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/sound_renderer.h"

#include <algorithm>
#include <utility>

#include "host/sound/midi_catch_up.h"
#include "host/sound/sound_levels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hollomer {
namespace {

// Turns time-stamped OPL register writes and MIDI messages into one stereo float stream. Each
// event brings its own source up to the event's time and is then applied, so the two sources fill
// separate queues at their own pace. sound_take lines both queues up with r.mixed, the next output
// frame to hand out, adds them at their levels and limits the sum. A source's first_frame is the
// output frame of the sample pair at its queue's front, and must move whenever the queue is
// dropped from. After a seek, sound_catch_up replays the kept events without rendering most of
// them.
int64_t source_end(const SoundSource& s, const SampleQueue& data) {
    return s.first_frame + static_cast<int64_t>(data.size() / 2);
}

void start_opl(SoundRenderer& r, int64_t time_us) {
    std::string why;
    r.opl = make_opl_renderer(&why, r.low_latency, r.fast_opl, r.resample_apart);
    if (!r.opl) {
        r.problems.push_back("FM sound: " + why);
        return;
    }
    // The chip counts samples from its own start, so this offset is subtracted from every later
    // chip time.
    r.opl_chip_offset = opl_sample_at(time_us);
    r.opl_source.first_frame = output_frame_at(time_us);
    r.opl_source.level = level_factor(r.fast_opl ? fast_fm_level_db : nuked_fm_level_db);
}

// A failed load sets synth_failed, so it is tried and reported once; without a soundfont nothing
// is reported.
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
void align(SoundSource& s, SampleQueue& data, int64_t mixed) {
    if (s.first_frame >= mixed) return;
    const int64_t have = static_cast<int64_t>(data.size() / 2);
    // The queue may hold less than is overdue: with mixed 1000, first_frame 900 and 60 frames
    // held, 60 go and first_frame becomes 960; a later call drops the other 40 once they are made.
    const int64_t drop = std::min(mixed - s.first_frame, have);
    data.drop(2 * static_cast<size_t>(drop));
    s.first_frame += drop;
}

void add_source(SoundSource& s, SampleQueue& data, float* out, int64_t mixed, size_t frames) {
    // The frames of this take that the source holds: from its first frame, as far as it goes.
    const int64_t skip = std::max<int64_t>(0, s.first_frame - mixed);
    // The source starts after this take, so its queue stays untouched. With mixed 1000,
    // first_frame 1100 and 256 frames, skip is 100 and at most 156 frames are added, from out +
    // 200. Needs align first: a first_frame before mixed would be clamped to skip 0 and play late.
    if (skip >= static_cast<int64_t>(frames)) return;
    const size_t count = std::min(frames - static_cast<size_t>(skip), data.size() / 2);
    const float* in = data.data();
    float* o = out + 2 * skip;
    const float level = s.level;
    for (size_t i = 0; i < 2 * count; ++i) o[i] += level * in[i];
    data.drop(2 * count);
    s.first_frame += static_cast<int64_t>(count);
}

}  // namespace

// Frame 0 of the synthesizer plays at time_us. synth_origin keeps that point for converting times,
// while first_frame moves on as output is taken.
void sound_adopt_synth(SoundRenderer& r, MidiSynthPtr synth, int64_t time_us) {
    r.synth = std::move(synth);
    r.synth_origin = output_frame_at(time_us);
    r.synth_source.first_frame = r.synth_origin;
    r.synth_source.level = midi_synth_level(*r.synth);
}

void sound_advance(SoundRenderer& r, int64_t time_us) {
    advance_opl(r, time_us);
    advance_synth(r, time_us);
    // Never moves back. With no source started this alone decides how much silence is ready.
    r.advanced_frame = std::max(r.advanced_frame, output_frame_at(time_us));
}

void sound_advance_in_step(SoundRenderer& r, int64_t time_us) {
    if (r.opl) opl_render_whole_blocks_to(*r.opl, opl_sample_at(time_us) - r.opl_chip_offset);
    advance_synth(r, time_us);
    r.advanced_frame = std::max(r.advanced_frame, output_frame_at(time_us));
}

// A source starts at its first event. It is rendered up to the event before the write or message
// goes in, so the sound made so far keeps the old state. The other source is left behind, which
// sound_ready_frames allows for.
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
    // Switches sound_ready_frames from the shortest source to the longest.
    r.finished = true;
}

int64_t sound_ready_frames(const SoundRenderer& r) {
    // While events may come, a frame is ready when every started source has made it; at the
    // end, the longest source (or the last event's time) decides and the others add silence.
    int64_t end = r.advanced_frame;
    // With advanced_frame 1000 and sources ending at 990 and 1010, 990 is the end while events may
    // come, and 1010 once finished.
    auto limit = [&](int64_t source) { end = r.finished ? std::max(end, source) : std::min(end, source); };
    if (r.opl) limit(source_end(r.opl_source, opl_output(*r.opl)));
    if (r.synth) limit(source_end(r.synth_source, midi_synth_output(*r.synth)));
    // The mix position can be ahead of the sources after sound_skip_output, hence the floor at 0.
    return std::max<int64_t>(0, end - r.mixed);
}

// Moves the mix position forward without output, never back. Frames made later for the skipped
// stretch are dropped by the align calls in sound_take.
void sound_skip_output(SoundRenderer& r, int64_t frame) {
    r.mixed = std::max(r.mixed, frame);
    r.advanced_frame = std::max(r.advanced_frame, r.mixed);
    if (r.opl) align(r.opl_source, opl_output(*r.opl), r.mixed);
    if (r.synth) align(r.synth_source, midi_synth_output(*r.synth), r.mixed);
}

namespace {

// The FM chip of a catch-up: register writes only, until the chip sample where sound starts.
struct OplCatchUp {
    bool sounding = false;
    int64_t resume = 0;          // chip sample (from the chip's start) where sound starts
    int64_t dropped = 0;         // output frames made of the skipped samples and dropped
};

void start_opl_catch_up(SoundRenderer& r, OplCatchUp& c, int64_t time_us, int64_t from_us) {
    start_opl(r, time_us);
    if (!r.opl) return;
    const int64_t from = opl_sample_at(from_us) - r.opl_chip_offset;
    // Rounded down to a whole alignment block, so sound starts at or slightly before from_us. A
    // chip started at or after from_us gets 0 and sounds at once.
    c.resume = from > 0 ? from / opl_alignment_samples * opl_alignment_samples : 0;
    c.sounding = c.resume == 0;
}

void skip_opl(SoundRenderer& r, OplCatchUp& c, int64_t to) {
    c.dropped += opl_skip_to(*r.opl, to, !r.low_latency);
}

void resume_opl(SoundRenderer& r, OplCatchUp& c) {
    skip_opl(r, c, c.resume);
    if (r.low_latency) {
        opl_restart_output(*r.opl);
        // The restarted output has no count of dropped frames to go by, so the position is
        // computed; resume is a multiple of the block, so the division is exact.
        r.opl_source.first_frame += c.resume / opl_alignment_samples * opl_alignment_frames;
    } else {
        r.opl_source.first_frame += c.dropped;
    }
    c.sounding = true;
}

// The synthesizer of a catch-up: every message but the notes until the frame where sound
// starts; the notes held then are struck there.
struct SynthCatchUp {
    bool sounding = false;
    int64_t resume = 0;          // synthesizer frame where sound starts
    MidiHeldNotes held;
};

void start_synth_catch_up(SoundRenderer& r, SynthCatchUp& c, int64_t time_us, int64_t from_us) {
    start_synth(r, time_us);
    if (!r.synth) return;
    const int64_t from = output_frame_at(from_us) - r.synth_origin;
    c.resume = from > 0 ? from / midi_synth_block_frames * midi_synth_block_frames : 0;
    c.sounding = c.resume == 0;
}

// The held notes are struck only after the skip, so they begin at the resume frame.
void resume_synth(SoundRenderer& r, SynthCatchUp& c) {
    midi_synth_skip_to(*r.synth, c.resume, !r.low_latency);
    r.synth_source.first_frame = r.synth_origin + c.resume;
    for (const auto& note_on : midi_held_note_ons(c.held)) midi_synth_send(*r.synth, note_on);
    c.sounding = true;
}

}  // namespace

// Each source is skipped along from event to event, switches to sounding at its resume point, and
// then goes through sound_apply. The resume points are set only when a source starts here, so the
// renderer should come in with none started. A target of 10 s with a settle of 2 s sounds from 8
// s; a settle longer than the target renders everything. r.mixed is left alone.
void sound_catch_up(SoundRenderer& r, std::span<const SoundEvent> events, int64_t target_us,
                    int64_t settle_us) {
    const int64_t from_us = std::max<int64_t>(0, target_us - settle_us);
    OplCatchUp opl;
    SynthCatchUp synth;
    for (const SoundEvent& e : events) {
        if (e.kind == SoundEventKind::opl_register) {
            if (!r.opl) start_opl_catch_up(r, opl, e.time_us, from_us);
            if (!r.opl) continue;
            const int64_t at = opl_sample_at(e.time_us) - r.opl_chip_offset;
            // An event exactly at the resume point is applied after the switch, as a sounding one.
            if (!opl.sounding && at >= opl.resume) resume_opl(r, opl);
            if (!opl.sounding) {
                // The chip is moved to the write's own time first, so the spacing between writes
                // is kept.
                skip_opl(r, opl, at);
                opl_write_register(*r.opl, e.reg, e.value);
                continue;
            }
        } else if (e.kind == SoundEventKind::midi_message) {
            if (!r.synth && !r.synth_failed) start_synth_catch_up(r, synth, e.time_us, from_us);
            if (!r.synth) continue;
            const int64_t at = output_frame_at(e.time_us) - r.synth_origin;
            if (!synth.sounding && at >= synth.resume) resume_synth(r, synth);
            if (!synth.sounding) {
                if (midi_hold_message(synth.held, e.midi)) midi_synth_send(*r.synth, e.midi);
                continue;
            }
        }
        sound_apply(r, e);
    }
    // A source with no event at or past its resume point has not switched yet, and must before the
    // final advance renders up to the target.
    if (r.opl && !opl.sounding) resume_opl(r, opl);
    if (r.synth && !synth.sounding) resume_synth(r, synth);
    sound_advance(r, target_us);
}

// Returns the frames written, possibly fewer than max_frames or 0; out needs room for 2 *
// max_frames floats.
size_t sound_take(SoundRenderer& r, float* out, size_t max_frames) {
    if (r.opl) align(r.opl_source, opl_output(*r.opl), r.mixed);
    if (r.synth) align(r.synth_source, midi_synth_output(*r.synth), r.mixed);
    const size_t frames = static_cast<size_t>(std::min<int64_t>(sound_ready_frames(r),
                                                                static_cast<int64_t>(max_frames)));
    // add_source adds to what is there, and frames that no source covers stay silent.
    std::fill(out, out + 2 * frames, 0.0f);
    if (r.opl) add_source(r.opl_source, opl_output(*r.opl), out, r.mixed, frames);
    if (r.synth) add_source(r.synth_source, midi_synth_output(*r.synth), out, r.mixed, frames);
    // Limits the sum, not each source: two samples of 0.6 make 1.2, which comes out at about
    // 0.999.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = limit_peak(out[i]);
    r.mixed += static_cast<int64_t>(frames);
    return frames;
}

void to_pcm16(const float* samples, int16_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    // As to_pcm16 does: scaled, limited to the 16-bit range, rounded to nearest (halves to even,
    // the default rounding mode, as lrint), NaN as 0.
    const __m128 scale = _mm_set1_ps(32768.0f), high = _mm_set1_ps(32767.0f), low = _mm_set1_ps(-32768.0f);
    for (; i + 8 <= count; i += 8) {
        __m128 a = _mm_mul_ps(_mm_loadu_ps(samples + i), scale);
        __m128 b = _mm_mul_ps(_mm_loadu_ps(samples + i + 4), scale);
        // The limits come before the conversion, which would turn a too large positive value into
        // the most negative integer. The minimum turns NaN into 32767, so the mask, taken from the
        // unlimited value, clears it to 0.
        a = _mm_and_ps(_mm_max_ps(_mm_min_ps(a, high), low), _mm_cmpord_ps(a, a));
        b = _mm_and_ps(_mm_max_ps(_mm_min_ps(b, high), low), _mm_cmpord_ps(b, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    // The last 0 to 7 samples, or all of them without SSE2.
    for (; i < count; ++i) out[i] = to_pcm16(samples[i]);
}

}  // namespace hollomer
