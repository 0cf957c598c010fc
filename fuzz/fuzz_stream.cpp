// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Streamed loads of every picture the scenes stream, into buffers of the sizes the scenes give,
// with the music polled between chunks as during the show.
#include <vector>

#include "fuzz_support.h"
#include "resources/archive.h"
#include "runtime/run_state.h"

namespace {
// The music's poll between chunks; counted per input (a count kept across a long run would
// overflow after some 0.7 million inputs, a fault of the harness, not of the loader).
int polls = 0;
void count_poll() { ++polls; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    polls = 0;
    fuzz::open_archive_bytes({data, size});
    run_state().music_during_loading = size > 0 && (data[size - 1] & 1);
    struct Load {
        const char* name;
        size_t bytes;
    };
    for (const Load& load : {Load{"BINARY.GFX", 64004}, Load{"TITLE.GFX", 64004}, Load{"BALL.GFX", 384},
                             Load{"FLOOR.GFX", 8192}, Load{"MISSING.GFX", 16}}) {
        std::vector<uint8_t> destination(load.bytes);
        archive_stream_load(run_state().archive, load.name, destination, count_poll);
    }
    return 0;
}
