// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/random.h"

#include <bit>
#include <cstring>

#include "runtime/run_state.h"

namespace hollomer {
namespace {

constexpr uint32_t multiplier = 0xFD43FD;
constexpr uint32_t increment = 0xC39EC3;
constexpr uint32_t state_mask = 0xFFFFFF;
constexpr double seed = 357.0;

uint64_t& draws() {
    static uint64_t count = 0;
    return count;
}

}  // namespace

void seed_random() {
    // The runtime's RANDOMIZE: the upper 16 bits of the state become the exclusive or of the
    // two most significant 16-bit words of the seed's IEEE-754 double; the low 8 bits stay.
    uint64_t bits = std::bit_cast<uint64_t>(seed);
    uint32_t mixed = static_cast<uint32_t>((bits >> 48) ^ ((bits >> 32) & 0xFFFF)) & 0xFFFF;
    uint32_t& state = run_state().random_state;
    state = (mixed << 8) | (state & 0xFF);
    draws() = 0;
}

float next_random() {
    uint32_t& state = run_state().random_state;
    state = (state * multiplier + increment) & state_mask;
    ++draws();
    return static_cast<float>(state) / 16777216.0f;
}

uint64_t random_draw_count() { return draws(); }

}  // namespace hollomer
