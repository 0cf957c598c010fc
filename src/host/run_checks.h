// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before a native run: each mistake is one line on standard error, said before any
// window or terminal is taken and before any output file is made, so that a run that cannot
// start leaves every file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/data_directory.h"
#include "host/host_options.h"
#include "host/run/key_feed.h"
#include "host/run/measure_timeline.h"

namespace hollomer {

// Words of the demo's command tail that it reads as none of its options: passed on as they
// are (the demo ignores them), but said, so that a misspelt one is seen.
void report_unknown_demo_words(const std::string& tail);

// The archive as the program will find it in `directory`: a missing, empty, unreadable or
// damaged one is said now (a missing one with where it was looked for).
bool archive_usable(const DemoDirectory& directory);

// Two outputs of one name would write over each other, and an output named like the archive
// would replace what the run reads.
bool outputs_apart(const HostOptions& options, const std::string& directory);

// A video whose export would need more memory than the machine has is refused (status 2).
bool video_fits_in_memory(const HostOptions& options);

// A headless run has no keyboard: one whose demo would wait for keys (the configuration
// screen) with no --keys to give them is refused before it starts (status 2).
bool headless_run_has_keys(const ParsedCommandLine& command_line);

// The demo's time line for the run's options and keys (before its show; the configuration
// screen left at once when no keys are given), from a silent run in virtual time of its own;
// as far as `enough_at_us` when given. Before the run's own power-on.
std::optional<MeasuredTimeline> measure_run_timeline(const HostOptions& options, const std::string& tail,
                                                     const std::string& directory, const KeyFeed& keys,
                                                     std::optional<int64_t> enough_at_us);

// A --start time past the demo's end is said, with the demo's length. A time within the length
// as said (to a tenth of a second) but past the last retrace becomes that retrace.
bool start_within_demo(const MeasuredTimeline& measured, SeekTarget& start);

}  // namespace hollomer
