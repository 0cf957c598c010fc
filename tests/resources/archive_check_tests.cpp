// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's structure check, shared by the program's start-up and the archive tool, and the
// regression cases of faults that damaged directories once caused in the lookups and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "runtime/run_state.h"
#include "resources/archive.h"
#include "resources/archive_check.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::build_archive;
using testing::streamed;
using testing::TempDir;

// Two entries: A.PAL (3 bytes) and B.GFX (20 bytes); the directory ends at 48.
std::vector<uint8_t> sound_archive() {
    // The 13 payload bytes grow to 20 in streamed(). B.GFX comes last, at offsets 51 to 70, so the
    // file has 71 bytes and a short cut at the end damages this entry alone.
    return build_archive({{"A.PAL", {1, 2, 3}}, {"B.GFX", streamed(std::vector<uint8_t>(13, 9))}});
}

// Stores v with its low byte first, over bytes that must already exist: 0x7FFF becomes FF 7F 00
// 00. The vector does not grow, so at + 4 may not exceed its size.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The sum is 40: 7 bytes of header, 22 from the first entry to the second, and 11 to the location
// inside it. The offset fills bytes 40 to 43 and the length 44 to 47, which is why the directory
// ends at 48.
constexpr size_t b_offset_at = 7 + 22 + 3 + 8;   // entry 2's location record
constexpr size_t b_length_at = b_offset_at + 4;

// Each case damages a new copy and expects the exact text of the first fault, with an empty text
// for a sound archive. Checks run from the outside in: the file cut to 40 bytes lacks its entries'
// data too, but the directory is what gets reported.
TEST(ArchiveCheck, NamesWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*damage)(std::vector<uint8_t>&);
        const char* fault;
    };
    // The count is a signed 16-bit value at bytes 5 and 6, low byte first. Setting byte 6 to 0xFF
    // over a count of 2 gives 0xFF02, or -254, and 0xBD, 0x06 gives 1725, one above the limit.
    // Offsets and lengths are reported unsigned, so 0x80000000 appears as 2147483648. An empty
    // entry may start exactly at the file's end, 71.
    const Case cases[] = {
        {"sound", [](std::vector<uint8_t>&) {}, ""},
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(6); },
         "it is too short for a directory (7 bytes needed, file has 6)"},
        {"negative count", [](std::vector<uint8_t>& b) { b[6] = 0xFF; },
         "its entry count at offset 5 is -254 (0 to 1724 allowed)"},
        {"count too large", [](std::vector<uint8_t>& b) { b[5] = 0xBD; b[6] = 0x06; },
         "its entry count at offset 5 is 1725 (0 to 1724 allowed)"},
        {"cut inside the directory", [](std::vector<uint8_t>& b) { b.resize(40); },
         "its directory of 2 entries runs past the end of the file (48 bytes needed, file has 40)"},
        {"cut inside an entry", [](std::vector<uint8_t>& b) { b.resize(60); },
         "entry B.GFX is truncated (20 bytes at offset 51, file has 60)"},
        {"offset inside the directory", [](std::vector<uint8_t>& b) { put32(b, b_offset_at, 12); },
         "entry B.GFX starts inside the directory (offset 12, the directory ends at 48)"},
        {"offset past the end", [](std::vector<uint8_t>& b) { put32(b, b_offset_at, 0x7FFF); },
         "entry B.GFX starts past the end of the file (offset 32767, file has 71)"},
        {"offset 0x7FFFFFFF", [](std::vector<uint8_t>& b) { put32(b, b_offset_at, 0x7FFFFFFF); },
         "entry B.GFX starts past the end of the file (offset 2147483647, file has 71)"},
        {"offset 0x80000000", [](std::vector<uint8_t>& b) { put32(b, b_offset_at, 0x80000000); },
         "entry B.GFX starts past the end of the file (offset 2147483648, file has 71)"},
        {"length 0xFFFF", [](std::vector<uint8_t>& b) { put32(b, b_length_at, 0xFFFF); },
         "entry B.GFX is truncated (65535 bytes at offset 51, file has 71)"},
        {"length 0xFFFFFFFF", [](std::vector<uint8_t>& b) { put32(b, b_length_at, 0xFFFFFFFF); },
         "entry B.GFX is truncated (4294967295 bytes at offset 51, file has 71)"},
        {"length 0 at the very end", [](std::vector<uint8_t>& b) { put32(b, b_offset_at, 71); put32(b, b_length_at, 0); },
         ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = sound_archive();
        // The offsets and sizes written out in the table hold only for a file of 71 bytes, so a
        // change in the builder stops the test here.
        ASSERT_EQ(bytes.size(), 71u);
        c.damage(bytes);
        EXPECT_EQ(archive_structure_fault(bytes, static_cast<int64_t>(bytes.size())), c.fault) << c.what;
    }
}

TEST(ArchiveCheck, ReadsTheDirectoryOfAnOpenFile) {
    TempDir dir;
    std::vector<uint8_t> bytes = sound_archive();
    // Leaves 9 of the 20 bytes of B.GFX, the same damage as the in-memory case cut inside an
    // entry, so both ways into the check must give the same text.
    bytes.resize(60);
    dir.write("HOLLOMER.BIN", bytes);
    std::string error;
    DosFile file;
    // Has to come before dos_open, which gets a bare file name.
    set_dos_directory(dir.path());
    ASSERT_TRUE(dos_open(file, "HOLLOMER.BIN", error)) << error;
    EXPECT_EQ(archive_file_fault(file), "entry B.GFX is truncated (20 bytes at offset 51, file has 60)");
    dos_close(file);
    // The directory setting outlives this test, so it is put back for whatever runs next.
    set_dos_directory(".");
}

// Faults that damaged directories once caused inside the lookups and loads, which must stay
// safe on their own (tests and tools call them on archives nobody checked).
TEST(ArchiveCheck, DamagedLocationsStaySafeInTheLoaders) {
    struct Case {
        const char* what;
        // The raw 32 bits as the directory stores them; the loaders take the offset as signed, so
        // 0xFFFFC000 means -16384.
        uint32_t offset, length;
        int64_t find;           // what archive_find gives for B.GFX
        bool runs_to_file_end;  // the load reads on until the file's end
    };
    // archive_find gives the signed offset plus 1. 0x7FFFFFFF + 1 is 0x80000000, which needs the
    // 64-bit result, -16384 + 1 is -16383, and -2147483648 + 1 is -2147483647.
    const Case cases[] = {
        {"largest offset: its + 1 overflowed 32 bits", 0x7FFFFFFF, 20, int64_t{0x80000000}, true},
        {"negative offset and a huge length: the load never reached its end", 0xFFFFC000, 0x7FFFFFFF, -16383, true},
        {"most negative offset", 0x80000000, 20, -int64_t{0x7FFFFFFF}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<uint8_t> bytes = sound_archive();
        put32(bytes, b_offset_at, c.offset);
        put32(bytes, b_length_at, c.length);
        // Called for its set-up, with no entries. The damaged bytes are written afterwards and
        // opened in the shared handle, which the lookup and the load then use.
        testing::open_test_archive(dir, {});
        dir.write("HOLLOMER.BIN", bytes);
        std::string error;
        DosFile& archive = run_state().archive;
        ASSERT_TRUE(dos_open(archive, "HOLLOMER.BIN", error)) << error;
        EXPECT_EQ(archive_find(archive, "B.GFX"), c.find) << c.what;
        // The fill value tells bytes the load never touched from bytes it set to zero.
        std::vector<uint8_t> destination(64004, 0xCC);
        archive_stream_load(archive, "B.GFX", destination, nullptr);
        // The load stops with the first chunk past the file's end (or past where it started),
        // with nothing copied from outside the file.
        const int64_t start = int64_t{static_cast<int32_t>(c.offset)} + archive_stream_header_bytes + 1;
        // Positions count from 1, so length + 1 is the first one past the end. The bound allows
        // one chunk beyond that, or beyond the start when the entry itself starts further out.
        EXPECT_LE(archive.position, std::max(archive.length + 1, start) + archive_stream_chunk_bytes) << c.what;
        // The most negative offset with a length of 20 ends far below zero, so that load finishes
        // without coming near the file's end.
        EXPECT_EQ(archive.position > archive.length, c.runs_to_file_end) << c.what;
        // The two counts must add up to the whole buffer, so a single byte taken from the archive,
        // such as a 9 of the payload, fails the case.
        EXPECT_EQ(std::count(destination.begin(), destination.end(), 0xCC) +
                      std::count(destination.begin(), destination.end(), 0),
                  static_cast<std::ptrdiff_t>(destination.size()))
            << c.what;
    }
}

TEST(ArchiveCheck, ReadsAfterABadSeekGiveZerosAndStillMoveOn) {
    TempDir dir;
    testing::open_test_archive(dir, {{"A.PAL", {1, 2, 3}}});
    DosFile& archive = run_state().archive;
    uint8_t bytes[10];
    // The first valid position is 1, so 0 is already a bad seek.
    for (int64_t at : {int64_t{0}, int64_t{-5}, int64_t{-100000}}) {
        dos_seek(archive, at);
        std::memset(bytes, 0xCC, sizeof bytes);
        EXPECT_EQ(dos_read(archive, bytes), 0) << at;
        // The position moves by the 10 bytes asked for, not by the 0 bytes read. Loops that wait
        // for a position to be reached depend on this to end.
        EXPECT_EQ(archive.position, at + 10) << at;
        EXPECT_EQ(bytes[0], 0) << at;
        // After the seek to 0 the position is now 10, inside the file, yet the byte still reads as
        // 0: the failed seek is remembered, not worked out from the position.
        EXPECT_EQ(dos_read_byte(archive), 0) << at << ": still failing until the next seek";
    }
    // A seek to a valid position ends the failing state.
    dos_seek(archive, 1);
    EXPECT_EQ(dos_read_byte(archive), 'H');   // the archive's first byte, its signature's
    // Seeking past the end is accepted. The read gets nothing but still moves on by 10, from
    // length + 3 to length + 13.
    dos_seek(archive, archive.length + 3);
    EXPECT_EQ(dos_read(archive, bytes), 0);
    EXPECT_EQ(archive.position, archive.length + 13);
}

}  // namespace
}  // namespace hollomer
