// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a seek costs: the run played again headless in virtual time up to the target (the built
// archive, -noconfig -vsync3, the sound hardware's events kept), then the sound caught up to
// there as a seek does it (sound_catch_up), for real-time play (the low-latency renderer, a new
// resampler) and for files (the resampler kept in step). FM and MIDI; to every scene's start
// and to the demo's last second.
//
// "Time" is the whole seek for real-time play; the counters give its parts (replay_ms,
// sound_ms) and the file path's sound_ms (file_sound_ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "driver/options.h"
#include "music/music.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/sound_hardware.h"
#include "runtime/run_state.h"
#include "host/sound/midi_synth.h"
#include "host/sound/sound_renderer.h"

namespace hollomer {
namespace {

using steady = std::chrono::steady_clock;

constexpr int64_t settle_us = 3'000'000;        // as the session's seeks
constexpr int64_t demo_retraces = 13337;        // a whole -noconfig -vsync3 run

struct Arrived {};

struct Replay {
    std::vector<SoundEvent> events;
    int64_t target_us = 0;
    double seconds = 0;
};

// Plays the demo until the scene starts (or the time has come), keeping the sound events.
Replay replay_to(const std::string& tail, const std::string& scene, int64_t time_us) {
    Replay r;
    const auto start = steady::now();
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    set_dos_directory(HOLLOMER_BUILD_DIR);
    set_command_tail(tail);
    auto hardware = std::make_shared<SoundHardware>();
    hardware->sink = [&](SoundEvent&& e) { r.events.push_back(std::move(e)); };
    attach_sound_hardware(hardware);
    Machine& m = pc();
    m.hooks.on_scene_start = [&](const char* name) {
        if (name == scene) throw Arrived{};
    };
    m.hooks.on_retrace = [&] {
        if (scene.empty() && m.clock.now_us >= time_us) throw Arrived{};
    };
    try {
        demo_main();
    } catch (const Arrived&) {
    } catch (const ProgramEnd&) {
    }
    r.target_us = m.clock.now_us;
    r.seconds = std::chrono::duration<double>(steady::now() - start).count();
    dos_close(run_state().archive);
    hardware->sink = nullptr;
    reset_machine();
    return r;
}

double catch_up_seconds(const Replay& r, bool low_latency, bool midi) {
    const auto start = steady::now();
    SoundRenderer renderer;
    renderer.low_latency = low_latency;
    if (midi) renderer.soundfont = find_soundfont(std::nullopt);
    sound_catch_up(renderer, r.events, r.target_us, settle_us);
    return std::chrono::duration<double>(steady::now() - start).count();
}

void BM_Seek(benchmark::State& state, bool midi, const std::string& scene, int64_t time_us) {
    if (midi && !find_soundfont(std::nullopt)) {
        state.SkipWithError("no General MIDI soundfont");
        return;
    }
    const std::string tail = midi ? "-noconfig -vsync3 -mpu401" : "-noconfig -vsync3";
    double replay = 0, sound = 0, file_sound = 0;
    for (auto _ : state) {
        const Replay r = replay_to(tail, scene, time_us);
        sound = catch_up_seconds(r, true, midi);
        file_sound = catch_up_seconds(r, false, midi);
        replay = r.seconds;
        state.SetIterationTime(replay + sound);
    }
    state.counters["replay_ms"] = 1e3 * replay;
    state.counters["sound_ms"] = 1e3 * sound;
    state.counters["file_sound_ms"] = 1e3 * file_sound;
}

const bool registered = [] {
    const int64_t last_second_us = retrace_start_us(demo_retraces) - 1'000'000;
    for (bool midi : {false, true}) {
        const std::string device = midi ? "midi" : "fm";
        for (std::string_view scene : demo_scene_names())
            benchmark::RegisterBenchmark(("BM_Seek/" + device + "/" + std::string(scene)).c_str(), BM_Seek, midi,
                                         std::string(scene), int64_t{0})
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Seek/" + device + "/last_second").c_str(), BM_Seek, midi, std::string(),
                                     last_second_us)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace hollomer
