// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "BINARY.GFX": a 0 and a 1, 5 x 8 each, drawn over every pixel of the title's silhouette.
// Every glyph pixel is non-zero: a glyph pixel of colour 0 would punch a lasting hole in the
// silhouette, so the cell around the digit is the dark digit ground (TITLE.PAL 4) and the digit
// itself is lit (5, and 8 for its top).
#include "assetgen/raster.h"

namespace hollomer::assetgen {
namespace {

constexpr int ground = 4, digit = 5, digit_top = 8;

const char* const zero[8] = {".....", "..#..", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "..#..", "....."};
const char* const one[8] = {".....", "..#..", ".##..", "..#..", "..#..", "..#..", ".###.", "....."};

Bytes record(const char* const rows[8]) {
    Canvas c = make_canvas(5, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x) c.at(x, y) = rows[y][x] == '#' ? (y <= 2 ? digit_top : digit) : ground;
    tool::ImageRecord r{c.width, c.height, c.pixels};
    return tool::image_record_bytes(r);
}

}  // namespace

Bytes binary_digits() {
    Bytes payload = record(zero);
    const Bytes second = record(one);
    payload.insert(payload.end(), second.begin(), second.end());
    const tool::EntryFormat streamed{tool::EntryKind::image_records, true, 0, 0, {}};
    return tool::wrap_payload(streamed, payload, nullptr);
}

}  // namespace hollomer::assetgen
