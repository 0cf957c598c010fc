// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/sharp_scaler.h"

#include <algorithm>

namespace hollomer {

// Scales pictures in two passes from weight tables that are worked out once for each axis.
// make_sharp_scaler builds the tables through sharp_scale_taps; the two public scale functions
// check the source size and share one template, which widens source rows and then blends them down
// into target rows. The widened rows are kept inside the SharpScaler, so one scaler must not serve
// two calls at the same time.
ScaleTaps sharp_scale_taps(int source_size, int target_size) {
    // Repeat each source pixel `factor` times (upscaled size u), then average down to the
    // target. Measured in 1/target_size of an upscaled pixel, output i covers [i*u, (i+1)*u) and
    // source pixel s covers [s*factor*t, (s+1)*factor*t): the overlaps are whole numbers.
    const int64_t factor = (target_size + source_size - 1) / source_size;
    const int64_t u = factor * source_size;
    // From 2 pixels to 3: factor is 2, u is 4, and a source pixel spans 6 units. Output 1 covers
    // [4, 8) and overlaps both source pixels by 2, so its weights are 8192 and 8192; outputs 0 and
    // 2 take one pixel each at 16384.
    const int64_t t = target_size;
    const int64_t one = int64_t{1} << scale_weight_bits;
    ScaleTaps taps;
    taps.offset.push_back(0);
    for (int64_t i = 0; i < t; ++i) {
        const int64_t begin = i * u, end = (i + 1) * u;
        const int64_t first = begin / (factor * t);
        // The end is exclusive, hence end - 1: an output that stops exactly on a source boundary
        // gets no extra tap of weight 0.
        const int64_t last = (end - 1) / (factor * t);
        const size_t start = taps.weights.size();
        int64_t total = 0;
        for (int64_t s = first; s <= last; ++s) {
            const int64_t overlap = std::min(end, (s + 1) * factor * t) - std::max(begin, s * factor * t);
            // Adding u / 2 rounds to nearest, so the sum can miss 16384. From 3 pixels to 1, each
            // weight is 5461 and the total 16383; the correction below makes the first one 5462.
            const int64_t w = (overlap * one + u / 2) / u;
            taps.weights.push_back(static_cast<uint16_t>(w));
            total += w;
        }
        // Rounding leftovers go to the heaviest tap so that a flat colour stays exactly flat.
        auto heaviest = std::max_element(taps.weights.begin() + static_cast<std::ptrdiff_t>(start), taps.weights.end());
        *heaviest = static_cast<uint16_t>(*heaviest + (one - total));
        taps.first.push_back(static_cast<int32_t>(first));
        taps.offset.push_back(static_cast<int32_t>(taps.weights.size()));
    }
    return taps;
}

// Source sizes must be above zero, because sharp_scale_taps divides by them.
SharpScaler make_sharp_scaler(int source_width, int source_height, int target_width, int target_height) {
    SharpScaler s;
    s.source_width = source_width;
    s.source_height = source_height;
    s.target_width = target_width;
    s.target_height = target_height;
    s.columns = sharp_scale_taps(source_width, target_width);
    s.rows = sharp_scale_taps(source_height, target_height);
    for (int y = 0; y < target_height; ++y) s.rows_kept = std::max(s.rows_kept, s.rows.offset[y + 1] - s.rows.offset[y]);
    return s;
}

namespace {

// Across: source row y to the target width, `channels` interleaved values per pixel, kept with
// 8 fraction bits.
template <typename Value>
void scale_row_across(const SharpScaler& s, const Value* source, int channels, int source_fraction_bits, int y,
                      uint16_t* out) {
    // The sum carries the weight's 14 bits plus the source's own fraction bits; all but 8 are
    // dropped. For RGB24 that is 6 bits: 255 at full weight gives 255 * 16384, which becomes
    // 65280, or 255 * 256.
    const int drop = scale_weight_bits + source_fraction_bits - 8;
    const uint32_t half = 1u << (drop - 1);
    const Value* in = source + static_cast<size_t>(y) * s.source_width * channels;
    for (int x = 0; x < s.target_width; ++x) {
        const Value* px = in + static_cast<size_t>(s.columns.first[x]) * channels;
        const uint16_t* w = s.columns.weights.data() + s.columns.offset[x];
        const int n = s.columns.offset[x + 1] - s.columns.offset[x];
        for (int c = 0; c < channels; ++c) {
            uint32_t sum = 0;
            // Weights add up to 16384, so even 16-bit values of 65535 keep the sum below 2^30,
            // well within 32 bits.
            for (int k = 0; k < n; ++k) sum += uint32_t{w[k]} * px[channels * k + c];
            out[channels * x + c] = static_cast<uint16_t>((sum + half) >> drop);
        }
    }
}

// Down: each target row from the widened rows it covers, each source row widened once as the
// target rows come to it.
template <typename Value>
void scale(SharpScaler& s, const Value* source, int channels, int source_fraction_bits, uint8_t* target,
           int target_stride) {
    const size_t row_values = static_cast<size_t>(s.target_width) * channels;
    s.widened.resize(row_values * static_cast<size_t>(s.rows_kept));
    // Slots are recognised by row number alone, and the next picture has the same numbers. Without
    // this reset its rows would be taken from the picture before.
    s.widened_row.assign(static_cast<size_t>(s.rows_kept), -1);
    auto widened = [&](int row) {
        // An output row takes at most rows_kept consecutive source rows, so they never share a
        // slot. First rows do not go backwards from one output row to the next, so a row that is
        // overwritten is not needed again.
        const size_t slot = static_cast<size_t>(row % s.rows_kept);
        uint16_t* values = s.widened.data() + slot * row_values;
        if (s.widened_row[slot] != row) {
            scale_row_across(s, source, channels, source_fraction_bits, row, values);
            s.widened_row[slot] = row;
        }
        return values;
    };
    constexpr int shift = scale_weight_bits + 8;
    constexpr uint32_t half = 1u << (shift - 1);
    std::vector<const uint16_t*> rows(static_cast<size_t>(s.rows_kept));
    for (int y = 0; y < s.target_height; ++y) {
        // Only row_values bytes are written in each row; any padding up to target_stride stays as
        // it was.
        uint8_t* out = target + static_cast<ptrdiff_t>(y) * target_stride;
        const uint16_t* w = s.rows.weights.data() + s.rows.offset[y];
        const int n = s.rows.offset[y + 1] - s.rows.offset[y];
        for (int k = 0; k < n; ++k) rows[static_cast<size_t>(k)] = widened(s.rows.first[y] + k);
        const uint16_t* a = rows[0];
        if (n == 1) {
            // A single tap always weighs 16384, so the multiplication can be left out: only the 8
            // fraction bits are rounded away, and 65280 gives 255.
            for (size_t i = 0; i < row_values; ++i) out[i] = static_cast<uint8_t>((a[i] + 128u) >> 8);
        } else if (n == 2) {
            // The same sum as the general loop below, written out for two taps.
            const uint32_t w0 = w[0], w1 = w[1];
            const uint16_t* b = rows[1];
            for (size_t i = 0; i < row_values; ++i)
                out[i] = static_cast<uint8_t>((w0 * a[i] + w1 * b[i] + half) >> shift);
        } else {
            for (size_t i = 0; i < row_values; ++i) {
                uint32_t sum = 0;
                for (int k = 0; k < n; ++k) sum += uint32_t{w[k]} * rows[k][i];
                out[i] = static_cast<uint8_t>((sum + half) >> shift);
            }
        }
    }
}

}  // namespace

void sharp_scale_rgb24(SharpScaler& s, std::span<const uint8_t> source, uint8_t* target, int target_stride) {
    // A source that is too short leaves the target untouched, and the caller is not told.
    if (source.size() < static_cast<size_t>(s.source_width) * s.source_height * 3) return;
    scale(s, source.data(), 3, 0, target, target_stride);
}

void sharp_scale_plane(SharpScaler& s, std::span<const uint16_t> source, uint8_t* target, int target_stride) {
    if (source.size() < static_cast<size_t>(s.source_width) * s.source_height) return;
    // One channel whose values already have 8 fraction bits, so the pass across drops just the
    // weight's 14 bits.
    scale(s, source.data(), 1, 8, target, target_stride);
}

}  // namespace hollomer
