// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on a mutated archive: start-up with its structure check, then the scenes
// from one the input chooses, for a bounded number of retraces, headless and in virtual time.
#include "driver/demo.h"
#include "driver/options.h"
#include "fuzz_support.h"
#include "platform/dos_file.h"
#include "runtime/run_state.h"

namespace {
int first_scene = 0;
void start_up_and_play() {
    hollomer::demo_start_up();
    hollomer::demo_play_scenes(first_scene);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    if (size < 1) return 0;
    fuzz::open_archive_bytes({data + 1, size - 1});
    first_scene = data[0] % demo_scene_count;
    // Each device's start-up and song path; the retrace policy comes from the tail too.
    static const char* tails[] = {"-noconfig -vsync3", "-noconfig -vsync3 -mpu401", "-noconfig -vsync3 -nosound",
                                  "-noconfig -vsync3 -oldskool", "-vsync3"};
    set_command_tail(tails[(data[0] / demo_scene_count) % 5]);
    dos_close(run_state().archive);   // the program opens it itself
    fuzz::run_bounded(start_up_and_play, 150, 20000);
    return 0;
}
