// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music's costs: the FM emulator, the resampler, a full row through music_tick, and the
// MIDI synthesizer. Counters give samples per second and the multiple of real time.
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <memory>
#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

#include "runtime/run_state.h"
#include "host/sound/midi_synth.h"
#include "host/sound/opl_renderer.h"
#include "music/music.h"
#include "music/music_state.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"

namespace hollomer {
namespace {

// Eight sustained two-operator voices, as the song's instruments would set them up.
void start_eight_voices(opl3_chip& chip) {
    // Offset of the first operator of channels 0 to 7. The second operator lies 3 higher, which is
    // why the registers below come in pairs such as 0x20 and 0x23. Channel 3, for example, uses
    // offsets 8 and 11, so its 0x40 level goes to 0x48.
    static constexpr int ops[8] = {0, 1, 2, 8, 9, 10, 16, 17};
    for (int c = 0; c < 8; ++c) {
        const int op = ops[c];
        // Bit 0x20 in the 0x20 and 0x23 values makes the envelope hold at its sustain level while
        // the key is down, so the voices don't fade out during a long measurement.
        const uint8_t regs[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x18}, {0x43, 0x00}, {0x60, 0xF2},
                                   {0x63, 0xF2}, {0x80, 0x24}, {0x83, 0x24}, {0xE0, 0x00}, {0xE3, 0x00}};
        for (const auto& r : regs) OPL3_WriteReg(&chip, static_cast<Bit16u>(r[0] + op), r[1]);
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xC0 + c), 0x06);
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xA0 + c), 0x63);
        // Key-on (0x20) is written last, when the instrument and the low pitch byte are in place.
        // The octave is c % 6, and the final 2 holds the top bits of the frequency number, 0x263
        // with the 0x63 above. Channel 7 gets 0x20 | 4 | 2 = 0x26.
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xB0 + c), static_cast<uint8_t>(0x20 | ((c % 6) << 2) | 2));
    }
}

void set_rate_counters(benchmark::State& state, int64_t samples, double rate) {
    // kIsRate divides by the measured time at report time, so totals are passed here. The second
    // counter first turns samples into seconds of sound: 96,000 samples at 48,000 Hz are 2 s, and
    // if they took 0.1 s the result is 20 times real time.
    state.counters["samples_per_s"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
}

void BM_NukedOpl3Render(benchmark::State& state) {
    auto chip = std::make_unique<opl3_chip>();
    OPL3_Reset(chip.get(), static_cast<Bit32u>(opl_sample_rate));
    start_eight_voices(*chip);
    Bit16s frame[2];
    int64_t samples = 0;
    for (auto _ : state) {
        // The chip keeps its state between iterations, so the notes sound on and the reset and
        // set-up stay outside the timing.
        for (int i = 0; i < 4096; ++i) OPL3_Generate(chip.get(), frame);
        benchmark::DoNotOptimize(frame[0]);
        samples += 4096;
    }
    set_rate_counters(state, samples, static_cast<double>(opl_sample_rate));
}
BENCHMARK(BM_NukedOpl3Render);

void BM_SoxrResample49716To48000(benchmark::State& state) {
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_t resampler = soxr_create(49716, 48000, 2, nullptr, &io, &quality, &runtime);
    // Sizes are doubled because the two channels are interleaved. 4096 input frames become about
    // 3955 at 48 kHz (4096 x 48000 / 49716), so room for 4400 doesn't hold the resampler back.
    std::vector<float> in(2 * 4096), out(2 * 4400);
    // A repeatable noise-like signal from -0.5 to just under 0.5: i = 1 gives 1919 / 2000 - 0.5 =
    // 0.4595.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>((i * 7919) % 2000) / 2000.0f - 0.5f;
    int64_t samples = 0;
    for (auto _ : state) {
        size_t taken = 0, made = 0;
        soxr_process(resampler, in.data(), 4096, &taken, out.data(), 4400, &made);
        benchmark::DoNotOptimize(out.data());
        // Input frames are counted, not output frames, to match the chip rate given to
        // set_rate_counters.
        samples += static_cast<int64_t>(taken);
    }
    soxr_delete(resampler);
    set_rate_counters(state, samples, static_cast<double>(opl_sample_rate));
}
BENCHMARK(BM_SoxrResample49716To48000);

// One voice sounding through the host's whole FM path: chip emulation, DC blocker, resampler.
void render_voice(benchmark::State& state, OplRendererPtr r) {
    // A single voice on channel 0. The 0xB0 write comes last since it keys the note on: 0x32 is
    // key-on, octave 4 and high frequency bits 2, about 463 Hz with the 0x63 before it.
    static constexpr uint8_t voice[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF2},
                                           {0x83, 0x24}, {0xA0, 0x63}, {0xB0, 0x32}};
    for (const auto& v : voice) opl_write_register(*r, v[0], v[1]);
    int64_t samples = 0;
    for (auto _ : state) {
        // The target is an absolute chip sample position, so it is taken from the current one to
        // add 4096 per iteration. Clearing the output afterwards keeps it from piling up over a
        // long run.
        opl_render_to(*r, opl_chip_samples(*r) + 4096);
        opl_output(*r).clear();
        samples += 4096;
    }
    set_rate_counters(state, samples, static_cast<double>(opl_sample_rate));
}

// Nuked + soxr; argument 1: the real-time (low-latency) resampler.
void BM_OplRendererPath(benchmark::State& state) {
    render_voice(state, make_opl_renderer(nullptr, state.range(0) != 0));
}
BENCHMARK(BM_OplRendererPath)->Arg(0)->Arg(1);

// --opl=fast: adplug's MAME core through the same path.
void BM_FastOplRendererPath(benchmark::State& state) {
    render_voice(state, make_opl_renderer(nullptr, false, true));
}
BENCHMARK(BM_FastOplRendererPath);

// One row with a note on all eight channels (32 opl_write calls, 1312 status reads) through
// music_tick on the emulated FM chip; rows of 0 ticks so every call plays one.
void BM_MusicTickFullFmRow(benchmark::State& state) {
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    auto hardware = std::make_shared<SoundHardware>();
    hardware->sink = [](SoundEvent&&) {};
    attach_sound_hardware(hardware);
    // The output kind and port are chosen before music_init, so that it starts with the FM chip
    // selected.
    run_state().options.output_kind = MusicOutputKind::fm_chip;
    run_state().options.output_port = 0x388;
    music_init();
    Song& s = song();
    s.last_row = 63;
    s.order_count = 1;
    s.order_ticks[0] = 0;
    reserve_pattern_cells(run_state().pattern_cells, 0, 63);
    // Notes run from 40 to 76 and change from one row to the next on each channel: row 29 starts
    // at 69, row 30 at 40 again.
    for (int r = 0; r <= 63; ++r)
        for (int c = 0; c < 8; ++c) *pattern_cell_at(run_state().pattern_cells, 0, r, c) = static_cast<uint8_t>(40 + r % 30 + c);
    music_seek(0, 0);
    for (auto _ : state) music_tick();
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    reset_machine(TimeSource::virtual_time);
}
BENCHMARK(BM_MusicTickFullFmRow);

void BM_FluidSynthRender(benchmark::State& state) {
    auto soundfont = find_soundfont(std::nullopt);
    // Without a soundfont the benchmark is reported as skipped. The return matters, as
    // SkipWithError doesn't leave the function.
    if (!soundfont) {
        state.SkipWithError("no General MIDI soundfont installed");
        return;
    }
    std::string why;
    MidiSynthPtr synth = make_midi_synth(*soundfont, why);
    if (!synth) {
        state.SkipWithError(why.c_str());
        return;
    }
    static constexpr uint8_t programs[8] = {46, 118, 120, 117, 98, 38, 39, 38};
    // The program change goes before the note-on, because it affects only notes started later.
    // Keys rise in steps of 5 from 48 to 83, and no note-off is sent.
    for (uint8_t c = 0; c < 8; ++c) {
        midi_synth_send(*synth, {static_cast<uint8_t>(0xC0 + c), programs[c]});
        midi_synth_send(*synth, {static_cast<uint8_t>(0x90 + c), static_cast<uint8_t>(48 + 5 * c), 0x7F});
    }
    int64_t frames = 0;
    for (auto _ : state) {
        midi_synth_render_to(*synth, midi_synth_frames(*synth) + 4096);
        midi_synth_output(*synth).clear();
        frames += 4096;
    }
    // These frames are counted at the synthesizer's output, hence the output rate here and not the
    // chip's.
    set_rate_counters(state, frames, static_cast<double>(output_sample_rate));
}
BENCHMARK(BM_FluidSynthRender);

}  // namespace
}  // namespace hollomer
