// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's reason for a failed call, in plain words for a one-line message.
#pragma once

#include <string>

namespace hollomer {

// "permission denied", "no space left on device", "it is a directory": strerror's text with
// its first letter in lower case, so that it reads well after "cannot write FILE: ".
std::string plain_system_reason(int error_number);

}  // namespace hollomer
