// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/end_text.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/display/cp437.h"
#include "platform/dos_file.h"
#include "resources/archive.h"

namespace hollomer::testing {

std::vector<std::string> end_text_rows(const std::string& directory) {
    set_dos_directory(directory);
    DosFile file;
    std::string error;
    // ASSERT needs a void function, so a failed check here is recorded and the code runs on.
    EXPECT_TRUE(dos_open(file, "HOLLOMER.BIN", error)) << error;
    ArchiveEntry entry;
    EXPECT_TRUE(archive_lookup(file, "END.SCR", entry));
    // 25 rows of 80 two-byte cells, beginning one byte into the entry. Only the first byte of a
    // cell, the character, is used: row 1, column 0 is at offset 160.
    std::vector<uint8_t> bytes(4000);
    dos_seek(file, entry.data_offset + 1);
    dos_read(file, bytes);
    dos_close(file);
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column)
            append_utf8(line, cp437_to_unicode(bytes[static_cast<size_t>(row * 80 + column) * 2]));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

}  // namespace hollomer::testing
