// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged copies of an archive, for fuzz/damaged-archives, one kind of damage each:
//   cut-at-NAME          the file cut where entry NAME begins (and cut-in-directory, cut-at-end-1)
//   without-NAME         entry NAME taken out of the directory and the file
//   NAME-offset-V        NAME's data offset set to V (0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000)
//   NAME-length-V        NAME's data length set to V
//   random-K             K random bytes changed anywhere (a fixed seed, so the set is the same)
//   random-directory-K   K random bytes changed in the directory
//
//   make_damaged ARCHIVE OUTDIR     writes OUTDIR/<case>/HOLLOMER.BIN
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "common/source_file.h"

namespace {

using namespace hollomer::tool;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path out_dir;

void write_case(const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_dir / name);
    std::ofstream(out_dir / name / "HOLLOMER.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t get32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_damaged ARCHIVE OUTDIR\n", stderr);
        return 2;
    }
    try {
        const Bytes whole = hollomer::read_source_file(argv[1], hollomer::archive_end_limit);
        const Archive archive = parse_archive(whole, argv[1]);
        out_dir = argv[2];
        fs::remove_all(out_dir);
        const size_t count = archive.entries.size();
        const size_t locations = 7 + 11 * count + 3;

        write_case("cut-in-directory", Bytes(whole.begin(), whole.begin() + static_cast<long>(locations)));
        write_case("cut-at-end-1", Bytes(whole.begin(), whole.end() - 1));
        const uint32_t values[] = {0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000};
        char hex[16];
        for (size_t k = 0; k < count; ++k) {
            const std::string& name = archive.entries[k].name;
            const size_t record = locations + 8 * k;
            const uint32_t offset = get32(whole, record);
            write_case("cut-at-" + name, Bytes(whole.begin(), whole.begin() + offset));
            Archive without = archive;
            without.entries.erase(without.entries.begin() + static_cast<long>(k));
            write_case("without-" + name, serialize_archive(without));
            for (uint32_t v : values) {
                std::snprintf(hex, sizeof hex, "%X", v);
                Bytes damaged = whole;
                put32(damaged, record, v);
                write_case(name + "-offset-" + hex, damaged);
                damaged = whole;
                put32(damaged, record + 4, v);
                write_case(name + "-length-" + hex, damaged);
            }
        }
        std::mt19937 random(19);
        for (int k : {1, 2, 4, 8, 16, 64, 256, 1024}) {
            Bytes damaged = whole;
            for (int i = 0; i < k; ++i)
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
            write_case("random-" + std::to_string(k), damaged);
        }
        for (int k : {1, 2, 4, 8}) {
            Bytes damaged = whole;
            for (int i = 0; i < k; ++i)
                damaged[random() % (locations + 8 * count)] = static_cast<uint8_t>(random());
            write_case("random-directory-" + std::to_string(k), damaged);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_damaged: %s\n", e.what());
        return 1;
    }
}
