// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the demo runs: the directory its DOS side sees as current, where HOLLOMER.BIN is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/scratch_directory.h"

namespace hollomer {

struct DemoDirectory {
    std::string path;                     // the DOS side's current directory
    std::string archive_shown;            // the archive as messages name it
    std::vector<std::string> searched;    // the places looked in for HOLLOMER.BIN
    std::string fault;                    // why the run cannot start there, or empty
    // With --archive: a private directory that holds the user's file as HOLLOMER.BIN (a
    // symbolic link to it), there for as long as this record is.
    std::optional<ScratchDirectory> scratch;
};

// --dir when given; --archive's file under the name the demo looks up, in a directory of its
// own; else the current directory when it holds the archive, else the installed data directory
// that holds it, else the current directory.
DemoDirectory choose_demo_directory(const HostOptions& options);

// What is wrong with the archive the demo would read there, in lines for the user that name it
// as they gave it ("Cannot find HOLLOMER.BIN" and where it was looked for, "mod.bin is
// damaged: ..."); none when the demo can play it.
std::vector<std::string> demo_archive_faults(const DemoDirectory& directory);

}  // namespace hollomer
