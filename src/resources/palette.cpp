// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/palette.h"

#include <cmath>

#include "runtime/run_state.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "resources/archive.h"

namespace hollomer {
namespace {

// Loads palettes, sends them to the VGA DAC and fades one toward another. The fades change only
// the working palette in memory; set_dac_palette has to be called for the result to show.
// palette_blend keeps its starting colours in this one store, so two blends cannot be interleaved,
// and each must begin with step 0.
std::array<int16_t, 768>& fade_start_store() {
    static std::array<int16_t, 768> store{};
    return store;
}

}  // namespace

void reset_fade_store() { fade_start_store().fill(0); }

void load_palette(std::string_view name, Palette& palette) {
    DosFile& archive = run_state().archive;
    dos_seek(archive, archive_find(archive, name));
    for (auto& byte : palette) byte = dos_read_byte(archive);
}

void set_dac_palette(const Palette& palette) {
    const bool grey = run_state().options.oldskool != 0;
    // The DAC advances to the next entry after three data writes, so the index is set once and the
    // loop must send exactly three values per entry.
    port_out(vga_dac_write_index_port, 0);
    for (int e = 0; e < 256; ++e) {
        int r = palette[3 * e], g = palette[3 * e + 1], b = palette[3 * e + 2];
        if (grey) {
            // The weights add up to 100, so white at 63 stays 63, while pure red at 63 becomes
            // 1890 / 100 = 18.
            auto y = static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100);
            port_out(vga_dac_data_port, y);
            port_out(vga_dac_data_port, y);
            port_out(vga_dac_data_port, y);
        } else {
            port_out(vga_dac_data_port, static_cast<uint8_t>(r));
            port_out(vga_dac_data_port, static_cast<uint8_t>(g));
            port_out(vga_dac_data_port, static_cast<uint8_t>(b));
        }
    }
}

Rgb get_palette_entry(const Palette& palette, int index) {
    // Wraps the index into the table: 256 becomes 0 and -1 becomes 255.
    index &= 0xFF;
    return Rgb{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

void set_palette_entry(Palette& palette, int index, int red, int green, int blue) {
    index &= 0xFF;
    palette[3 * index] = static_cast<uint8_t>(red);
    palette[3 * index + 1] = static_cast<uint8_t>(green);
    palette[3 * index + 2] = static_cast<uint8_t>(blue);
}

// Each step is computed from the recorded start, not from the previous step, so rounding errors do
// not build up. n must not be 0. With n = 4 and k = 1, a channel going from 10 to 40 gets 17.5,
// stored as 18; at k = n it equals the target.
void palette_blend(int n, int k, Palette& working, const Palette& target) {
    auto& store = fade_start_store();
    for (int i = 0; i < 768; ++i) {
        int a = target[i], b = working[i];
        if (k == 0) store[i] = static_cast<int16_t>(b);
        int c = store[i];
        double v;
        if (a > b)
            v = c + static_cast<double>(a - c) * k / n;
        else if (a < b)
            v = a + static_cast<double>(c - a) * (n - k) / n;
        else
            continue;
        working[i] = static_cast<uint8_t>(static_cast<long>(std::nearbyint(v)));
    }
}

void palette_step_toward(int first, int last, Palette& working, const Palette& target) {
    int from = std::max(0, 3 * first), to = std::min(767, 3 * last + 2);
    for (int i = from; i <= to; ++i) {
        int c = working[i], t = target[i];
        // The step depends on the current value: toward 50, 20 becomes 22 but 40 becomes 41;
        // toward 10, 40 becomes 38 but 20 becomes 19.
        if (c < t)
            c += c < 32 ? 2 : 1;
        else if (c > t)
            c -= c > 32 ? 2 : 1;
        working[i] = static_cast<uint8_t>(c);
    }
}

}  // namespace hollomer
