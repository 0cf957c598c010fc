// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Moving Nuked OPL3's chip through time without generating its samples, for a seek that plays
// the run again unheard: host-neutral (the native renderer and the browser's FM stream both
// use it).
#pragma once

#include <cstdint>

extern "C" {
#include <adplug/nukedopl.h>
}

namespace hollomer {

// A seek makes sound for this long before its target: the notes sounding there have reached
// their level.
inline constexpr int64_t catch_up_settle_us = 3'000'000;

// The chip's own clocks (the envelope and tremolo/vibrato timer, the noise generator) stand at
// sample `end` where generating from sample `from` would have left them; the operators keep
// their state, so the notes sounding then only settle once samples are generated again.
void opl_chip_skip(opl3_chip& chip, int64_t from, int64_t end);

}  // namespace hollomer
