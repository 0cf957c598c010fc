// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC's sense of time: the bus clock, the vertical retrace and the BIOS timer tick.
//
// Everything is counted in emulated microseconds since the program started. Two sources:
// - virtual: time moves only when the program waits for a retrace (to the start of the next
//   one) and by one microsecond per port access (an ISA bus cycle). Runs are reproducible to the
//   byte and go as fast as the CPU allows.
// - real: the same rules, but time never falls behind the wall clock, and a retrace wait sleeps
//   until the wall clock reaches it. Bursts of port accesses may run ahead of the wall clock,
//   as a real ISA bus would take that long too.
#pragma once

#include <chrono>
#include <cstdint>

namespace hollomer {

enum class TimeSource { virtual_time, real_time };

inline constexpr double retrace_hz = 70.086;        // VGA 320x200 / 720x400 vertical refresh
inline constexpr double bios_tick_hz = 18.2065;     // PIT 1193182 Hz / 65536
inline constexpr int64_t retrace_active_us = 64;    // bit 3 of 3DAh stays set this long
inline constexpr int64_t port_access_us = 1;

struct Clock {
    TimeSource source = TimeSource::virtual_time;
    int64_t now_us = 0;                              // emulated time
    int64_t retraces = 0;                            // retrace waits completed
    // Retrace starts that emulated time has reached, waited for or not, and the time of the
    // next one (set by clock_reset).
    int64_t retrace_starts_passed = 0;
    int64_t next_retrace_start_us = INT64_MAX;
    std::chrono::steady_clock::time_point wall_start{};
};

// Start counting from zero with the given source.
void clock_reset(Clock& clock, TimeSource source);

// Go on counting from the current emulated time with another source. Going to real time, the
// wall clock is taken to stand at the current emulated time now (a seek that has caught up, a
// pause that has ended); going to virtual time, the time only moves as the program makes it.
void clock_switch_source(Clock& clock, TimeSource source);

// One port access has taken place.
void clock_port_access(Clock& clock);

// Advance to the start of the next vertical retrace (sleeping in real time). Returns the
// emulated time of that retrace.
int64_t clock_wait_retrace(Clock& clock);

// The current emulated time; in real time it first catches up with the wall clock.
int64_t clock_now(Clock& clock);

// Bit 3 of input status register 1 at the current time.
bool clock_in_retrace(Clock& clock);

// BIOS tick count since midnight (the program starts at midnight), all 32 bits.
uint32_t clock_bios_ticks(Clock& clock);

// Seconds since midnight, advancing with the timer tick as the BIOS clock does.
float clock_time_of_day(Clock& clock);

// The VGA frame shown at emulated time now_us: the number of retraces started by then.
int64_t retrace_number_at(int64_t now_us);

// Emulated microseconds of the n-th retrace start (n = 1 for the first one after time 0).
int64_t retrace_start_us(int64_t n);

}  // namespace hollomer
