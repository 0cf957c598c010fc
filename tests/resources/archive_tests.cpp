// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "resources/archive.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::open_test_archive;
using testing::streamed;
using testing::TempDir;

// Looks up and loads entries from small archives built for each test and opened in the run state's
// shared handle. A lookup either fills in an entry or gives a position, and a streamed load goes
// by name, skips the entry's header and copies the payload into the caller's buffer. The loads are
// checked for what they copy and for what they must leave alone when the buffer is short, the file
// is cut or the name is missing. The last test needs no file, as it only compares an entry's range
// with a file length.
TEST(Archive, FindsNamesExactlyAndWithCase) {
    TempDir dir;
    open_test_archive(dir, {{"CONFIG.SCR", {1, 2}}, {"TITLE.PAL", {9, 9, 9}}, {"TITLE.PAL", {7}}});
    DosFile& a = run_state().archive;
    ArchiveEntry e;
    ASSERT_TRUE(archive_lookup(a, "TITLE.PAL", e));
    EXPECT_EQ(e.data_length, 3);  // the first of two equal names wins
    // Positions count from 1 while data_offset counts from 0, which leaves 0 free to mean not
    // found.
    EXPECT_EQ(archive_find(a, "TITLE.PAL"), e.data_offset + 1);
    EXPECT_EQ(archive_find(a, "title.pal"), 0);
    EXPECT_EQ(archive_find(a, "MISSING.DAT"), 0);
}

TEST(Archive, AllSpaceExtensionIsFoundByNameAndDot) {
    TempDir dir;
    open_test_archive(dir, {{"README", {1}}});
    EXPECT_NE(archive_find(run_state().archive, "README."), 0);
    // A name without an extension must be asked for with its dot; the bare form is not treated as
    // equal.
    EXPECT_EQ(archive_find(run_state().archive, "README"), 0);
}

TEST(Archive, StreamLoadSkipsHeaderAndStaysInsideBuffers) {
    struct Case {
        const char* what;
        size_t payload;
        size_t destination;
        // The smaller of payload and destination: 100 bytes into a buffer of 88 copy 88.
        size_t expect_copied;
    };
    const Case cases[] = {
        {"small entry, one chunk", 384, 384, 384},
        {"full screen record, nine chunks", 64004, 64004, 64004},
        {"entry larger than its buffer", 100, 88, 88},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<uint8_t> payload(c.payload);
        // Neighbouring bytes differ (1, 8, 15 and so on), so a payload copied a few bytes out of
        // place, for example with its header still in front, does not match.
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 1);
        open_test_archive(dir, {{"A.GFX", streamed(payload)}, {"B.DAT", {0xEE, 0xEE}}});
        // The 16 bytes behind the span handed to the loader act as a guard: they must still be
        // 0xCC after the load.
        std::vector<uint8_t> destination(c.destination + 16, 0xCC);
        archive_stream_load(run_state().archive, "A.GFX",
                            std::span<uint8_t>(destination.data(), c.destination), nullptr);
        for (size_t i = 0; i < c.expect_copied; ++i)
            ASSERT_EQ(destination[i], payload[i]) << c.what << " at " << i;
        for (size_t i = c.destination; i < destination.size(); ++i)
            ASSERT_EQ(destination[i], 0xCC) << c.what << ": written past the buffer at " << i;
    }
}

TEST(Archive, TruncatedArchiveReadsZeros) {
    TempDir dir;
    auto bytes = testing::build_archive({{"A.GFX", streamed(std::vector<uint8_t>(500, 0x55))}});
    // The cut takes the last 400 bytes of the only entry, so payload byte 0 is still in the file
    // and byte 499 is not.
    bytes.resize(bytes.size() - 400);
    dir.write("HOLLOMER.BIN", bytes);
    open_test_archive(dir, {});
    // Written again after the set-up, so that the file opened below is the cut one whatever the
    // set-up left under this name.
    dir.write("HOLLOMER.BIN", bytes);
    std::string error;
    ASSERT_TRUE(dos_open(run_state().archive, "HOLLOMER.BIN", error));
    std::vector<uint8_t> destination(500, 0xCC);
    archive_stream_load(run_state().archive, "A.GFX", destination, nullptr);
    EXPECT_EQ(destination[0], 0x55);
    EXPECT_EQ(destination[499], 0);  // what the file no longer holds reads as zeros
}

TEST(Archive, MissingStreamedEntryClosesTheArchive) {
    TempDir dir;
    open_test_archive(dir, {{"A.PAL", {1, 2, 3}}});
    std::vector<uint8_t> destination(8, 0xCC);
    archive_stream_load(run_state().archive, "NOPE.GFX", destination, nullptr);
    // With no entry found, the caller's buffer keeps its old contents and is not cleared.
    EXPECT_EQ(destination[0], 0xCC);
    // A.PAL is in this archive, so the 0 comes from the closed handle: after a failed streamed
    // load, later lookups fail too.
    EXPECT_EQ(archive_find(run_state().archive, "A.PAL"), 0);
}

}  // namespace
}  // namespace hollomer

namespace hollomer {
namespace {

TEST(Archive, BytesPresentCountOnlyWhatTheFileHolds) {
    DosFile file;
    // Only the length matters here, so no file is opened.
    file.length = 1000;
    struct Case {
        int32_t offset, length;
        int64_t expect;
    };
    // At 900 only 100 of 200 bytes fit below 1000. A negative offset gives 0, not the 95 bytes
    // that would overlap the file, and a negative length also gives 0.
    const Case cases[] = {{100, 200, 200}, {900, 200, 100}, {1000, 5, 0}, {2000, 5, 0},
                          {-5, 100, 0},    {100, -1, 0},    {0, 32767, 1000}};
    for (const auto& c : cases) {
        ArchiveEntry entry;
        entry.data_offset = c.offset;
        entry.data_length = c.length;
        EXPECT_EQ(archive_entry_bytes_present(file, entry), c.expect) << c.offset << "+" << c.length;
    }
}

}  // namespace
}  // namespace hollomer
