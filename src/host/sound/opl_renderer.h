// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM chip's sound: Nuked OPL3 at the chip's own rate (49,716 Hz) fed with the register
// writes, resampled by libsoxr (high quality, one thread) to 48,000 Hz stereo floats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/sound/fm_output.h"
#include "host/sound/sample_queue.h"

namespace hollomer {

inline constexpr int64_t output_sample_rate = 48000;
inline constexpr int64_t opl_low_latency_hold_frames = 300;

struct OplRenderer;

struct OplRendererDeleter {
    void operator()(OplRenderer* renderer) const;
};
using OplRendererPtr = std::unique_ptr<OplRenderer, OplRendererDeleter>;

// A chip at reset. Returns nullptr (and why) when the resampler cannot be made.
// low_latency: a minimum-phase filter with small transforms, which holds back at most about 300
// output frames (6.2 ms) instead of the linear-phase filter's 900 (19 ms), for real-time play;
// files use linear phase.
// fast_core: adplug's MAME core (about 7 times faster, less exact, mono) instead of Nuked OPL3.
// resample_apart: the resampler runs on a thread of its own (for files: the output is the same,
// made while the chip goes on); what it has made shows in opl_output, everything after
// opl_flush.
OplRendererPtr make_opl_renderer(std::string* why_not = nullptr, bool low_latency = false,
                                 bool fast_core = false, bool resample_apart = false);

// Generate chip samples up to (not including) chip sample index `end`, then apply a write.
void opl_render_to(OplRenderer& r, int64_t end);
void opl_write_register(OplRenderer& r, uint8_t reg, uint8_t value);
// Toward `end` only as far as rendering to a later sample would: whole blocks from where the
// chip stands, so that what follows is the same to the bit as without this call. For output
// wanted as time passes, between register writes.
void opl_render_whole_blocks_to(OplRenderer& r, int64_t end);
// Catching up without being heard: move the chip to sample `end` without generating the
// samples in between. The chip's own clocks (the envelope and tremolo/vibrato timer, the noise
// generator) stand where generating would have left them; the operators keep their state, so
// the notes sounding then only settle once samples are generated again (the fast core
// generates them). keep_resampler_in_step: the resampler takes silence for the skipped samples
// (its output dropped; returns how many frames), so that later output is what it would have
// been to the bit; else it is left as it was (see opl_restart_output).
int64_t opl_skip_to(OplRenderer& r, int64_t end, bool keep_resampler_in_step);
// The resampler starts again with the next sample, its output so far dropped. Started again at
// a multiple of opl_alignment_samples, it makes its frames on the grid of one started at
// sample 0 (to within rounding: its blocks fall elsewhere).
void opl_restart_output(OplRenderer& r);
inline constexpr int64_t opl_alignment_samples = 12429;   // 49,716 / 4
inline constexpr int64_t opl_alignment_frames = 12000;    // 48,000 / 4
// No more input: push the resampler's remaining output out.
void opl_flush(OplRenderer& r);

int64_t opl_chip_samples(const OplRenderer& r);
// Output frames made so far and not yet taken (interleaved left, right), and taking them.
SampleQueue& opl_output(OplRenderer& r);

inline int64_t output_frame_at(int64_t time_us) { return time_us * output_sample_rate / 1000000; }

}  // namespace hollomer
