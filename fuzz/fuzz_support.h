// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What every harness shares: the input written as the run-wide archive of a fresh emulated PC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace hollomer::fuzz {

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A private directory on a memory file system where it can, removed at exit.
const std::string& scratch_directory();

// Fresh emulated PC (virtual time, sound hardware whose output is dropped), music and run
// state; bytes written as HOLLOMER.BIN and opened as the run-wide archive.
void open_archive_bytes(std::span<const uint8_t> bytes);

// An archive holding these entries, in order.
std::vector<uint8_t> archive_of(const Entries& entries);

// The harness input as the one entry name of an archive, opened as above.
void open_entry(const std::string& name, const uint8_t* data, size_t size);

// Play a scene (or anything else) as the show would, with the retrace policy "always", the
// random generator seeded and the angle tables built, until it ends or has waited for
// `retraces` retraces or polled the clock `polls` times, whichever comes first.
void run_bounded(void (*play)(), int64_t retraces, int64_t polls);

// A run that went wrong in the way every damaged input may (the demo ending itself) is fine;
// only crashes, sanitizer reports, leaks and timeouts are faults.
template <typename F>
void tolerating_program_end(F&& body);

}  // namespace hollomer::fuzz

#include "platform/program_end.h"

template <typename F>
void hollomer::fuzz::tolerating_program_end(F&& body) {
    try {
        body();
    } catch (const ProgramEnd&) {
    }
}
