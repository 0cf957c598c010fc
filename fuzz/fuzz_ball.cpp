// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ball picture (BALL.GFX): streamed, its pixels gathered into the star morph's targets, and
// drawn as a sprite at and across the screen's edges.
#include <vector>

#include "fuzz_support.h"
#include "resources/archive.h"
#include "resources/sprite.h"
#include "runtime/run_state.h"
#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_entry("BALL.GFX", data, size);
    std::vector<uint8_t> ball(384), screen(64000);
    archive_stream_load(run_state().archive, "BALL.GFX", ball, nullptr);
    for (int16_t at : {int16_t{-20}, int16_t{0}, int16_t{150}, int16_t{310}, int16_t{32000}}) {
        draw_sprite(at, static_cast<int16_t>(at / 2), ball, screen);
        draw_sprite_masked(static_cast<int16_t>(at / 2), at, ball, screen, 3);
    }
    fuzz::open_entry("BALL.GFX", data, size);
    fuzz::run_bounded(space_poem, 40, 2000);
    return 0;
}
