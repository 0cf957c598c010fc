// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <cmath>
#include <thread>

namespace hollomer {
namespace {

// Keeps emulated time in now_us, which port accesses and retrace waits push forward; in real time,
// each operation that reads or advances it also pulls it up to the wall clock. wall_start ties the
// two together: it is the wall instant at which emulated time was zero. The queries for retrace
// state, BIOS ticks and time of day go through clock_now, so asking can itself move the clock.
int64_t wall_us(const Clock& clock) {
    auto elapsed = std::chrono::steady_clock::now() - clock.wall_start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void catch_up_with_wall(Clock& clock) {
    if (clock.source == TimeSource::real_time) {
        int64_t wall = wall_us(clock);
        // Moves forward only: port accesses may have put now_us ahead of the wall, and time must
        // not run back.
        if (wall > clock.now_us) clock.now_us = wall;
    }
}

}  // namespace

int64_t retrace_start_us(int64_t n) {
    // Rounded to whole microseconds so that the n-th retrace has one fixed time.
    return static_cast<int64_t>(std::floor(static_cast<double>(n) * 1e6 / retrace_hz));
}

void clock_reset(Clock& clock, TimeSource source) {
    clock = Clock{};
    clock.source = source;
    clock.next_retrace_start_us = retrace_start_us(1);
    clock.wall_start = std::chrono::steady_clock::now();
}

void clock_switch_source(Clock& clock, TimeSource source) {
    clock.source = source;
    // Backdates wall_start so that wall_us gives now_us at this moment; a stale start would make
    // time jump or stall.
    if (source == TimeSource::real_time)
        clock.wall_start = std::chrono::steady_clock::now() - std::chrono::microseconds(clock.now_us);
}

void clock_port_access(Clock& clock) {
    clock.now_us += port_access_us;
    catch_up_with_wall(clock);
}

int64_t clock_now(Clock& clock) {
    catch_up_with_wall(clock);
    return clock.now_us;
}

int64_t clock_wait_retrace(Clock& clock) {
    catch_up_with_wall(clock);
    // The retrace that starts after now: called during a retrace, the next one.
    int64_t n = static_cast<int64_t>(std::floor(static_cast<double>(clock.now_us) * retrace_hz / 1e6));
    while (retrace_start_us(n) <= clock.now_us) ++n;
    // The estimate can be one low because retrace starts are rounded down. At now_us 14268,
    // exactly retrace 1, it gives 0; the loop steps past 1 to 2, so the target is 28536.
    int64_t target = retrace_start_us(n);
    if (clock.source == TimeSource::real_time) {
        // Sleeps to an absolute instant, so lateness in one wait does not add up over the
        // following ones.
        std::this_thread::sleep_until(clock.wall_start + std::chrono::microseconds(target));
    }
    clock.now_us = target;
    ++clock.retraces;
    return target;
}

int64_t retrace_number_at(int64_t now_us) {
    if (now_us <= 0) return 0;
    int64_t n = static_cast<int64_t>(std::floor(static_cast<double>(now_us) * retrace_hz / 1e6));
    while (retrace_start_us(n + 1) <= now_us) ++n;
    while (n > 0 && retrace_start_us(n) > now_us) --n;
    return n;
}

bool clock_in_retrace(Clock& clock) {
    int64_t now = clock_now(clock);
    int64_t n = static_cast<int64_t>(std::floor(static_cast<double>(now) * retrace_hz / 1e6));
    while (retrace_start_us(n + 1) <= now) ++n;
    while (n > 0 && retrace_start_us(n) > now) --n;
    // Number 0 is not a retrace, so time 0 gives false. The first one covers 14268 to 14331.
    return n > 0 && now - retrace_start_us(n) < retrace_active_us;
}

uint32_t clock_bios_ticks(Clock& clock) {
    int64_t now = clock_now(clock);
    return static_cast<uint32_t>(static_cast<double>(now) * bios_tick_hz / 1e6);
}

float clock_time_of_day(Clock& clock) {
    // Divides whole ticks, so the result moves in steps: at one second, 18 ticks give about 0.989.
    return static_cast<float>(static_cast<double>(clock_bios_ticks(clock)) / bios_tick_hz);
}

}  // namespace hollomer
