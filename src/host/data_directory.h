// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the demo runs: the directory its DOS side sees as current, where HOLLOMER.BIN is read.
#pragma once

#include <string>

#include "host/host_options.h"

namespace hollomer {

// --dir when given; else the current directory when it holds the archive, else the installed
// data directory that holds it, else the current directory.
std::string choose_demo_directory(const HostOptions& options);

// Why --dir cannot be the demo's directory ("--dir=/x: no such directory"), or an empty string
// when it can (or was not given).
std::string demo_directory_fault(const HostOptions& options);

}  // namespace hollomer
