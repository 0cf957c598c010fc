// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's directory: the structure check, and every lookup the program and its loaders
// make, on any bytes at all.
#include "fuzz_support.h"
#include "resources/archive.h"
#include "resources/archive_check.h"
#include "runtime/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    fuzz::open_archive_bytes({data, size});
    DosFile& archive = run_state().archive;
    const bool sound = archive_file_fault(archive).empty();
    for (const char* name : {"DEMOFONT.BMF", "CONFIG.SCR", "HOLLOMER.FMT", "TITLE.PAL", "TITLE.GFX", "BALL.GFX",
                             "VECTORS.DAT", "FLOOR.GFX", "GREETZ.DAT", "FLAG.GFX", "END.SCR", "README."}) {
        ArchiveEntry entry;
        const bool found = archive_lookup(archive, name, entry);
        const int64_t position = archive_find(archive, name);
        if (found != (position != 0) && entry.data_offset != -1) __builtin_trap();
        const int64_t present = archive_entry_bytes_present(archive, entry);
        // In an archive that passed the check, every entry found is wholly in the file.
        if (sound && found && entry.data_length > 0 && present != entry.data_length) __builtin_trap();
    }
    return 0;
}
