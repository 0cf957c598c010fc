// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_reason.h"

#include <cerrno>
#include <cstring>

namespace hollomer {

std::string plain_system_reason(int error_number) {
    if (error_number == EISDIR) return "it is a directory";
    if (error_number == ENOTDIR) return "a part of its path is not a directory";
    std::string reason = std::strerror(error_number);
    // Lower-case the first word unless it is an abbreviation ("I/O error").
    if (reason.size() >= 2 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' && reason[1] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

}  // namespace hollomer
