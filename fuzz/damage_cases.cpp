// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "damage_cases.h"

#include <cstdio>
#include <random>

#include "archive/archive_file.h"

namespace hollomer::fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t get32(const Bytes& b, size_t at) {
    // Little-endian, so bytes 78 56 34 12 give 0x12345678. The top byte is cast before its shift
    // because it would otherwise be promoted to a signed int, which 0x80 << 24 overflows. There is
    // no bounds check: at + 3 must lie inside b.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<DamagedArchive> damaged_archives(const Bytes& whole) {
    const tool::Archive archive = tool::parse_archive(whole, "the archive");
    std::vector<DamagedArchive> cases;
    const size_t count = archive.entries.size();
    // Where the 8-byte records begin, each a data offset and then a length, 4 bytes apiece. With
    // two entries this is 7 + 22 + 3 = 32, so the records are at 32 and 40 and end at 48.
    const size_t locations = 7 + 11 * count + 3;

    cases.push_back({"cut-in-directory", Bytes(whole.begin(), whole.begin() + static_cast<long>(locations))});
    cases.push_back({"cut-at-end-1", Bytes(whole.begin(), whole.end() - 1)});
    const uint32_t values[] = {0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000};
    char hex[16];
    for (size_t k = 0; k < count; ++k) {
        const std::string& name = archive.entries[k].name;
        const size_t record = locations + 8 * k;
        const uint32_t offset = get32(whole, record);
        cases.push_back({"cut-at-" + name, Bytes(whole.begin(), whole.begin() + offset)});
        tool::Archive without = archive;
        without.entries.erase(without.entries.begin() + static_cast<long>(k));
        // Serialized afresh from a reduced copy, so the directory is rebuilt without the entry
        // rather than patched.
        cases.push_back({"without-" + name, tool::serialize_archive(without, tool::EntryNames::as_given)});
        for (uint32_t v : values) {
            std::snprintf(hex, sizeof hex, "%X", v);
            Bytes damaged = whole;
            put32(damaged, record, v);
            cases.push_back({name + "-offset-" + hex, damaged});
            // Start again from the intact bytes, so that the length case doesn't also carry the
            // damaged offset.
            damaged = whole;
            put32(damaged, record + 4, v);
            cases.push_back({name + "-length-" + hex, damaged});
        }
    }
    // Both loops below draw from this one generator, so adding or reordering a case changes the
    // bytes of every random case after it.
    std::mt19937 random(19);
    for (int k : {1, 2, 4, 8, 16, 64, 256, 1024}) {
        Bytes damaged = whole;
        // Positions may repeat and a drawn value may equal the old one, so k is the most bytes
        // that can differ.
        for (int i = 0; i < k; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        cases.push_back({"random-" + std::to_string(k), damaged});
    }
    for (int k : {1, 2, 4, 8}) {
        Bytes damaged = whole;
        // The bound is the end of the last record, 48 with two entries, so entry data stays
        // intact.
        for (int i = 0; i < k; ++i) damaged[random() % (locations + 8 * count)] = static_cast<uint8_t>(random());
        cases.push_back({"random-directory-" + std::to_string(k), damaged});
    }
    return cases;
}

}  // namespace hollomer::fuzz
