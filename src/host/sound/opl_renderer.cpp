// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/opl_renderer.h"

#include <soxr.h>

#include <algorithm>
#include <string>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/sound/opl_chip_skip.h"

extern "C" {
#include <adplug/fmopl.h>
#include <adplug/nukedopl.h>
}

namespace hollomer {

// The resampler on a thread of its own, for files: the chip's thread hands over its blocks,
// each resampled in the same call as it would have been, and takes what was made.
struct ResamplerThread {
    std::mutex mutex;
    std::condition_variable work;         // blocks to take, a drain, or the end
    std::condition_variable done;         // everything handed over has been resampled
    std::vector<float> waiting;           // input frames handed over, interleaved
    std::vector<size_t> waiting_blocks;   // their blocks, in frames
    std::vector<float> made;              // output not yet taken
    bool busy = false;
    bool draining = false;
    bool stopping = false;
    std::thread thread;
};

struct OplRenderer {
    opl3_chip chip{};
    FM_OPL* fast_core = nullptr;          // the MAME core instead, when chosen
    soxr_t resampler = nullptr;
    bool low_latency = false;
    int64_t chip_samples = 0;
    std::vector<int16_t> block;
    std::vector<float> input;
    SampleQueue output;
    DcBlocker dc_blocker;
    std::unique_ptr<ResamplerThread> apart;   // the resampler's own thread, when asked for
};

namespace {

constexpr int64_t block_samples = 512;
constexpr int opl2_clock_hz = 3579545;

// The MAME core keeps the chip it last ran in static variables: one chip at a time.
std::mutex& fast_core_mutex() {
    static std::mutex mutex;
    return mutex;
}

void generate(OplRenderer& r, int64_t n) {
    if (!r.fast_core) {
        for (int64_t i = 0; i < n; ++i) OPL3_Generate(&r.chip, &r.block[2 * i]);
        return;
    }
    {
        std::lock_guard lock(fast_core_mutex());
        YM3812UpdateOne(r.fast_core, r.block.data(), static_cast<int>(n));
    }
    for (int64_t i = n - 1; i >= 0; --i) r.block[2 * i] = r.block[2 * i + 1] = r.block[i];
}

void resample_into(soxr_t resampler, SampleQueue& output, const float* in, size_t frames) {
    // Room for everything this input can give, so that all of it is taken in one call.
    const size_t room = frames * output_sample_rate / opl_sample_rate + 256;
    for (;;) {
        float* out = output.room(2 * room);
        size_t taken = 0, made = 0;
        soxr_process(resampler, in, frames, &taken, out, room, &made);
        output.commit(2 * made);
        if (in == nullptr ? made < room : taken >= frames) return;
        if (in) {
            in += 2 * taken;
            frames -= taken;
        }
    }
}

// Batches of about this many input frames wake the resampler's thread.
constexpr size_t apart_batch_frames = 8192;

void run_apart(OplRenderer& r) {
    ResamplerThread& t = *r.apart;
    std::vector<float> input;
    std::vector<size_t> blocks;
    SampleQueue made;
    for (;;) {
        {
            std::unique_lock lock(t.mutex);
            t.work.wait(lock, [&] {
                return t.stopping || (!t.waiting_blocks.empty() && (t.draining || t.waiting.size() >= 2 * apart_batch_frames));
            });
            if (t.stopping) return;
            input.swap(t.waiting);
            blocks.swap(t.waiting_blocks);
            t.busy = true;
        }
        const float* in = input.data();
        for (size_t frames : blocks) {
            resample_into(r.resampler, made, in, frames);
            in += 2 * frames;
        }
        input.clear();
        blocks.clear();
        {
            std::lock_guard lock(t.mutex);
            t.made.insert(t.made.end(), made.data(), made.data() + made.size());
            t.busy = false;
        }
        made.clear();
        t.done.notify_all();
    }
}

// What the resampler's thread has made, moved to the output.
void collect(OplRenderer& r) {
    if (!r.apart) return;
    std::lock_guard lock(r.apart->mutex);
    std::vector<float>& made = r.apart->made;
    if (made.empty()) return;
    std::copy(made.begin(), made.end(), r.output.room(made.size()));
    r.output.commit(made.size());
    made.clear();
}

// Waits until the resampler's thread has done everything handed over; it is idle then, and
// the resampler may be used here.
void drain(OplRenderer& r) {
    if (!r.apart) return;
    ResamplerThread& t = *r.apart;
    {
        std::unique_lock lock(t.mutex);
        t.draining = true;
        t.work.notify_one();
        t.done.wait(lock, [&] { return t.waiting_blocks.empty() && !t.busy; });
        t.draining = false;
    }
    collect(r);
}

void resample(OplRenderer& r, const float* in, size_t frames) {
    if (!r.apart || !in) {
        drain(r);
        resample_into(r.resampler, r.output, in, frames);
        return;
    }
    ResamplerThread& t = *r.apart;
    {
        std::lock_guard lock(t.mutex);
        t.waiting.insert(t.waiting.end(), in, in + 2 * frames);
        t.waiting_blocks.push_back(frames);
        if (t.waiting.size() < 2 * apart_batch_frames) return;
    }
    t.work.notify_one();
}

}  // namespace

namespace {
bool make_resampler(OplRenderer& r, std::string* why_not);
}  // namespace

void OplRendererDeleter::operator()(OplRenderer* r) const {
    if (r->apart) {
        {
            std::lock_guard lock(r->apart->mutex);
            r->apart->stopping = true;
        }
        r->apart->work.notify_one();
        r->apart->thread.join();
    }
    if (r->resampler) soxr_delete(r->resampler);
    if (r->fast_core) {
        std::lock_guard lock(fast_core_mutex());
        OPLDestroy(r->fast_core);
    }
    delete r;
}

OplRendererPtr make_opl_renderer(std::string* why_not, bool low_latency, bool fast_core, bool resample_apart) {
    OplRendererPtr r(new OplRenderer);
    OPL3_Reset(&r->chip, static_cast<Bit32u>(opl_sample_rate));
    if (fast_core) {
        std::lock_guard lock(fast_core_mutex());
        r->fast_core = OPLCreate(OPL_TYPE_YM3812, opl2_clock_hz, static_cast<int>(opl_sample_rate));
        if (!r->fast_core) {
            if (why_not) *why_not = "cannot start the fast FM emulator";
            return nullptr;
        }
        OPLResetChip(r->fast_core);
    }
    r->low_latency = low_latency;
    if (!make_resampler(*r, why_not)) return nullptr;
    r->block.resize(2 * block_samples);
    r->input.resize(2 * block_samples);
    if (resample_apart) {
        r->apart = std::make_unique<ResamplerThread>();
        r->apart->thread = std::thread([raw = r.get()] { run_apart(*raw); });
    }
    return r;
}

namespace {

bool make_resampler(OplRenderer& r, std::string* why_not) {
    const bool low_latency = r.low_latency;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(low_latency ? SOXR_HQ | SOXR_MINIMUM_PHASE : SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    if (low_latency) {
        // Small transforms keep the output close behind the input: at most about 300 frames.
        runtime.log2_min_dft_size = 8;
        runtime.log2_large_dft_size = 10;
    }
    soxr_error_t error = nullptr;
    if (r.resampler) soxr_delete(r.resampler);
    r.resampler = soxr_create(static_cast<double>(opl_sample_rate),
                              static_cast<double>(output_sample_rate), 2, &error, &io, &quality,
                              &runtime);
    if (!r.resampler) {
        if (why_not) *why_not = error ? error : "soxr_create failed";
        return false;
    }
    return true;
}

}  // namespace

void opl_render_to(OplRenderer& r, int64_t end) {
    while (r.chip_samples < end) {
        const int64_t n = std::min(block_samples, end - r.chip_samples);
        generate(r, n);
        for (int64_t i = 0; i < 2 * n; ++i) {
            r.input[i] = r.dc_blocker(static_cast<int>(i & 1), r.block[i]);
        }
        resample(r, r.input.data(), static_cast<size_t>(n));
        r.chip_samples += n;
    }
}

void opl_render_whole_blocks_to(OplRenderer& r, int64_t end) {
    if (end > r.chip_samples) opl_render_to(r, r.chip_samples + (end - r.chip_samples) / block_samples * block_samples);
}

void opl_write_register(OplRenderer& r, uint8_t reg, uint8_t value) {
    if (!r.fast_core) {
        OPL3_WriteReg(&r.chip, reg, value);
        return;
    }
    std::lock_guard lock(fast_core_mutex());
    OPLWrite(r.fast_core, 0, reg);
    OPLWrite(r.fast_core, 1, value);
}

int64_t opl_skip_to(OplRenderer& r, int64_t end, bool keep_resampler_in_step) {
    if (r.fast_core) {
        opl_render_to(r, end);
        return 0;
    }
    if (end <= r.chip_samples) return 0;
    opl_chip_skip(r.chip, r.chip_samples, end);
    int64_t dropped = 0;
    drain(r);
    if (keep_resampler_in_step) {
        // Silence in place of the samples, so that the resampler's blocks fall where they
        // would have; what it makes of it is dropped.
        std::fill(r.input.begin(), r.input.end(), 0.0f);
        for (int64_t at = r.chip_samples; at < end;) {
            const int64_t n = std::min(block_samples, end - at);
            resample_into(r.resampler, r.output, r.input.data(), static_cast<size_t>(n));
            at += n;
            dropped += static_cast<int64_t>(r.output.size() / 2);
            r.output.clear();
        }
    }
    r.chip_samples = end;
    return dropped;
}

void opl_restart_output(OplRenderer& r) {
    // A new resampler, as at the start.
    drain(r);
    make_resampler(r, nullptr);
    r.output.clear();
}

void opl_flush(OplRenderer& r) { resample(r, nullptr, 0); }

int64_t opl_chip_samples(const OplRenderer& r) { return r.chip_samples; }
SampleQueue& opl_output(OplRenderer& r) {
    collect(r);
    return r.output;
}

}  // namespace hollomer
