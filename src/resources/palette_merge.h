// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two pictures into one whose colour indices stand for pairs of colours, so that a
// palette fade cross-fades them.
#pragma once

#include <cstdint>
#include <span>

#include "resources/palette.h"

namespace hollomer {

void merge_palettes(int limit, int32_t pixel_count, std::span<const uint8_t> image_a,
                    const Palette& palette_a, std::span<const uint8_t> image_b,
                    const Palette& palette_b, std::span<uint8_t> destination, Palette& output_a,
                    Palette& output_b);

}  // namespace hollomer
