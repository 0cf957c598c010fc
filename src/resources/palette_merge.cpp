// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/palette_merge.h"

#include <algorithm>
#include <vector>

namespace hollomer {

void merge_palettes(int limit, int32_t pixel_count, std::span<const uint8_t> image_a,
                    const Palette& palette_a, std::span<const uint8_t> image_b,
                    const Palette& palette_b, std::span<uint8_t> destination, Palette& output_a,
                    Palette& output_b) {
    struct Pair {
        int16_t a = -1;
        int16_t b = -1;
    };
    // Pair numbers are bytes: at most 256. A limit below 1 allows no pair at all, so the merge
    // stops at the first pixel instead of filling slots past the table.
    limit = std::clamp(limit, 0, 256);
    std::vector<Pair> table(256);
    int next = 1;
    auto count = std::min<size_t>({static_cast<size_t>(std::max(pixel_count, 0)), image_a.size(),
                                   image_b.size(), destination.size()});
    for (size_t p = 0; p < count; ++p) {
        const int16_t a = image_a[p], b = image_b[p];
        int found = -1;
        for (int i = 0; i <= next; ++i) {
            if (i == limit) return;
            if (i < 256 && table[i].a == a && table[i].b == b) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            table[next] = {a, b};
            std::copy_n(palette_a.begin() + 3 * a, 3, output_a.begin() + 3 * next);
            std::copy_n(palette_b.begin() + 3 * b, 3, output_b.begin() + 3 * next);
            found = next++;
        }
        destination[p] = static_cast<uint8_t>(found);
    }
}

}  // namespace hollomer
