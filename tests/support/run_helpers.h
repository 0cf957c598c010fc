// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Running the program and the shell from tests.
#pragma once

#include <string>
#include <vector>

namespace hollomer::testing {

// One whole session in this process, as `hollomer ARGS...` would run; returns the exit status.
int run_hollomer(const std::vector<std::string>& args);

// Everything a shell command writes to standard output.
std::string command_output(const std::string& command);

std::string read_text_file(const std::string& path);
bool path_exists(const std::string& path);

}  // namespace hollomer::testing
