// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/text_screen_load.h"

#include "runtime/run_state.h"
#include "platform/dos_file.h"
#include "platform/platform.h"
#include "resources/archive.h"

namespace hollomer {

// Fills the caller's screen and text page 2 from a single pass over the archive, since each byte
// read moves the file position on.
void load_text_screen(std::string_view name, TextScreen& screen) {
    DosFile& archive = run_state().archive;
    auto page2 = text_page(2);
    const int64_t position = archive_find(archive, name);
    // Position 0 marks a missing name; no seek or read is then made.
    if (position != 0) dos_seek(archive, position);
    for (int i = 0; i < text_screen_bytes; ++i) {
        const uint8_t byte = position != 0 ? dos_read_byte(archive) : 0;
        screen[i] = byte;
        page2[i] = byte;
    }
}

}  // namespace hollomer
