// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before a native run: each mistake is one line on standard error, said before any
// window or terminal is taken and before any output file is made, so that a run that cannot
// start leaves every file as it was.
#pragma once

#include <string>

#include "host/data_directory.h"
#include "host/host_options.h"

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

}  // namespace hollomer
