// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of an archive, one kind of damage each, for fuzz/damaged-archives (which
// plays the demo on them) and for the archive tool's tests (unpack and build must agree on
// every one):
//   cut-at-NAME          the file cut where entry NAME begins (and cut-in-directory, cut-at-end-1)
//   without-NAME         entry NAME taken out of the directory and the file
//   NAME-offset-V        NAME's data offset set to V (0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000)
//   NAME-length-V        NAME's data length set to V
//   random-K             K random bytes changed anywhere (a fixed seed, so the set is the same)
//   random-directory-K   K random bytes changed in the directory
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::fuzz {

struct DamagedArchive {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Throws ToolError when whole is not an archive.
std::vector<DamagedArchive> damaged_archives(const std::vector<uint8_t>& whole);

}  // namespace hollomer::fuzz
