// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run-wide random generator: a 24-bit linear congruential generator with a fixed seed, so
// that every run draws the same numbers.
#pragma once

#include <cstdint>

namespace hollomer {

// The state before the first draw: the fixed seed 357.0 mixed into the state as the DOS
// runtime's RANDOMIZE does.
void seed_random();

// The next uniform number in [0, 1).
float next_random();

// Number of draws since seeding (tests check the order of draws).
uint64_t random_draw_count();

}  // namespace hollomer
