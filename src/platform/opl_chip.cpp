// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/opl_chip.h"

namespace hollomer {
namespace {

// Keeps the register values and works out the two timers. Nothing ticks in the background: the
// caller passes the current time, and overflows due by then are settled when the status is read or
// a timer register is written. A register write takes two steps, the address first and then the
// data, and the address stays selected for further data.
constexpr uint8_t flag_timer1 = 0x40;
constexpr uint8_t flag_timer2 = 0x20;
constexpr uint8_t start_timer1 = 0x01;
constexpr uint8_t start_timer2 = 0x02;
constexpr uint8_t mask_timer1 = 0x40;
constexpr uint8_t mask_timer2 = 0x20;
constexpr uint8_t reset_flags = 0x80;

// The timer counts up to 256, so a count of 255 lasts one step and 0 lasts 256. The result is
// never zero for a positive step, which the division in run_timer needs.
int64_t timer_period_us(uint8_t count, int64_t step_us) { return (256 - int64_t{count}) * step_us; }

// Run a timer up to now: every overflow reloads it; the flag is set unless masked.
void run_timer(OplTimer& timer, int64_t period_us, bool masked, uint8_t flag, uint8_t& flags,
               int64_t now_us) {
    if (!timer.running || now_us < timer.next_overflow_us) return;
    // Catches up in one go: with an overflow due at 100, a period of 80 and now at 270, 3 have
    // happened and the next is due at 340, still in step with the first.
    int64_t overflows = (now_us - timer.next_overflow_us) / period_us + 1;
    timer.next_overflow_us += overflows * period_us;
    if (!masked) flags |= flag;
}

void run_timers(OplChip& chip, int64_t now_us) {
    run_timer(chip.timer1, timer_period_us(chip.registers[2], opl_timer1_step_us),
              chip.control & mask_timer1, flag_timer1, chip.flags, now_us);
    run_timer(chip.timer2, timer_period_us(chip.registers[3], opl_timer2_step_us),
              chip.control & mask_timer2, flag_timer2, chip.flags, now_us);
}

void set_timer_running(OplTimer& timer, bool run, int64_t period_us, int64_t now_us) {
    // Only a stopped timer loads its count; setting the start bit again on a running one leaves
    // its next overflow alone.
    if (run && !timer.running) timer.next_overflow_us = now_us + period_us;  // loads the count
    timer.running = run;
}

void write_timer_control(OplChip& chip, uint8_t value, int64_t now_us) {
    // Overflows up to now are settled under the old mask and start bits before these change.
    run_timers(chip, now_us);
    if (value & reset_flags) {
        chip.flags = 0;
        chip.control = 0;
        chip.timer1.running = false;
        chip.timer2.running = false;
        return;
    }
    chip.control = value;
    set_timer_running(chip.timer1, value & start_timer1,
                      timer_period_us(chip.registers[2], opl_timer1_step_us), now_us);
    set_timer_running(chip.timer2, value & start_timer2,
                      timer_period_us(chip.registers[3], opl_timer2_step_us), now_us);
}

}  // namespace

void opl_chip_write_address(OplChip& chip, uint8_t value) { chip.address = value; }

void opl_chip_write_data(OplChip& chip, uint8_t value, int64_t now_us) {
    // A new count applies from the next load; the time so far runs on the old one.
    if (chip.address == 2 || chip.address == 3) run_timers(chip, now_us);
    if (chip.address == 4) write_timer_control(chip, value, now_us);
    chip.registers[chip.address] = value;
}

uint8_t opl_chip_read_status(OplChip& chip, int64_t now_us) {
    run_timers(chip, now_us);
    // Bit 7 is set when either timer flag is: timer 1 alone reads as 0xC0. Reading does not clear
    // the flags.
    return static_cast<uint8_t>(chip.flags | (chip.flags ? 0x80 : 0));
}

}  // namespace hollomer
