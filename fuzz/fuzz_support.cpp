// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "archive/archive_file.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"
#include "runtime/random.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"

namespace hollomer::fuzz {

// Turns a harness input into an archive file in a scratch directory and opens it as the run
// state's archive, on a machine, run state and music reset just before. open_entry wraps the input
// as a single entry through archive_of and hands the result to open_archive_bytes. Playing is a
// separate step: run_bounded puts limits on whatever has been set up by then, through hooks on the
// machine that end the program.
const std::string& scratch_directory() {
    static const std::string directory = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/hollomer-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        static const std::string made = pattern;
        // atexit takes a plain function, so the lambda can capture nothing and reads the path from
        // a static. That static is complete before the handler is registered, so it is destroyed
        // only after the handler has run.
        std::atexit([] { std::filesystem::remove_all(made); });
        return pattern;
    }();
    return directory;
}

void open_archive_bytes(std::span<const uint8_t> bytes) {
    const std::string& dir = scratch_directory();
    {
        // The inner scope closes the stream, so the bytes are in the file before dos_open reads
        // it.
        std::ofstream out(dir + "/HOLLOMER.BIN", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    dos_close(run_state().archive);
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    auto hardware = std::make_shared<SoundHardware>();
    hardware->sink = [](SoundEvent&&) {};
    attach_sound_hardware(hardware);
    set_dos_directory(dir);
    std::string error;
    if (!dos_open(run_state().archive, "HOLLOMER.BIN", error)) std::abort();
}

std::vector<uint8_t> archive_of(const Entries& entries) {
    tool::Archive archive;
    for (const auto& [name, data] : entries) archive.entries.push_back({name, data, 0});
    return tool::serialize_archive(archive);
}

void open_entry(const std::string& name, const uint8_t* data, size_t size) {
    open_archive_bytes(archive_of({{name, std::vector<uint8_t>(data, data + size)}}));
}

void run_bounded(void (*play)(), int64_t retraces, int64_t polls) {
    Machine& m = pc();
    int64_t retraces_left = retraces, polls_left = polls;
    // Counted down before the test: a limit of 120 lets 120 retraces pass and ends the run at the
    // 121st.
    m.hooks.on_retrace = [&] {
        if (--retraces_left < 0) end_program(0);
    };
    m.hooks.on_tick_read = [&] {
        if (--polls_left < 0) end_program(0);
    };
    // A screen waiting for a key gets Enter, then Esc.
    int64_t keys = 0;
    m.hooks.on_key_poll_empty = [&] {
        if (++keys > 2) end_program(0);
        m.keys.push_back(keys == 1 ? KeyPress{13, 0x1C} : KeyPress{27, 0x01});
    };
    seed_random();
    build_trig_tables();
    run_state().options.vsync_mode = VsyncMode::always;
    tolerating_program_end(play);
    // The hooks hold references to this function's locals, so they must go before it returns.
    m.hooks = {};
}

}  // namespace hollomer::fuzz
