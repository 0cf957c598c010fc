// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FM soundtrack written headless against the FM emulator alone, in one run: the whole demo
// (-noconfig -vsync3) is played once by the built program to record its port log, then once
// with --wav (timed, wall clock), and the port log's register writes are replayed through
// Nuked OPL3 alone (timed): the chip generating every sample up to each write's time, as the
// program's renderer does, without resampling, mixing or writing.
//
// Its "Time" is the --wav run; counters: emulator_s (the replay), ratio (the --wav run over the
// replay; the goal is at most 1.05), samples (chip samples the replay generated).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

#include "host/sound/opl_renderer.h"

namespace hollomer {
namespace {

struct RegisterWrite {
    int64_t time_us;
    uint8_t reg;
    uint8_t value;
};

// The FM chip's register writes in a port log: an address at 388 (or a card's base + 8), its
// value at the next port.
std::vector<RegisterWrite> register_writes(const std::string& port_log) {
    std::ifstream in(port_log);
    std::vector<RegisterWrite> writes;
    long long time = 0;
    std::string direction;
    unsigned port = 0, value = 0;
    uint8_t address = 0;
    while (in >> time >> direction >> std::hex >> port >> value >> std::dec) {
        if (direction != "out") continue;
        const bool fm_address = port == 0x388 || (port & 0xF0F) == 0x208;
        const bool fm_data = port == 0x389 || (port & 0xF0F) == 0x209;
        if (fm_address) address = static_cast<uint8_t>(value);
        else if (fm_data) writes.push_back({time, address, static_cast<uint8_t>(value)});
    }
    return writes;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Chip samples made by replaying the writes, from the first write's sample on.
int64_t replay(const std::vector<RegisterWrite>& writes, int64_t end_us) {
    auto chip = std::make_unique<opl3_chip>();
    OPL3_Reset(chip.get(), static_cast<Bit32u>(opl_sample_rate));
    if (writes.empty()) return 0;
    const int64_t origin = opl_sample_at(writes.front().time_us);
    int64_t made = 0;
    Bit16s frame[2];
    auto render_to = [&](int64_t end) {
        for (; made < end; ++made) OPL3_Generate(chip.get(), frame);
    };
    for (const RegisterWrite& w : writes) {
        render_to(opl_sample_at(w.time_us) - origin);
        OPL3_WriteReg(chip.get(), w.reg, w.value);
    }
    render_to(opl_sample_at(end_us) - origin);
    benchmark::DoNotOptimize(frame[0]);
    return made;
}

void BM_WavAgainstEmulatorAlone(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hollomer-wav-cost";
    std::filesystem::create_directories(dir);
    const std::string program = std::string(HOLLOMER_BUILD_DIR) + "/hollomer";
    const std::string common = program + " --dir=" + HOLLOMER_BUILD_DIR + " --headless -noconfig -vsync3";
    const std::string port_log = (dir / "ports.txt").string();
    const std::string frame_log = (dir / "frames.txt").string();
    if (std::system((common + " --port-log=" + port_log + " --frame-log=" + frame_log).c_str()) != 0) {
        state.SkipWithError("the recording run failed");
        return;
    }
    const std::vector<RegisterWrite> writes = register_writes(port_log);
    // The program ends at the last retrace; the WAV runs to then.
    int64_t end_us = writes.empty() ? 0 : writes.back().time_us;
    {
        std::ifstream frames(frame_log);
        std::string line, last;
        while (std::getline(frames, line))
            if (!line.empty() && line[0] != 's') last = line;
        const long long retraces = std::atoll(last.c_str());
        end_us = std::max<int64_t>(end_us, static_cast<int64_t>(static_cast<double>(retraces) * 1e6 / 70.086));
    }
    double wav_s = 0, emulator_s = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system((common + " --wav=" + (dir / "demo.wav").string()).c_str()) != 0) {
            state.SkipWithError("the --wav run failed");
            return;
        }
        wav_s = seconds_since(start);
        start = std::chrono::steady_clock::now();
        samples = replay(writes, end_us);
        emulator_s = seconds_since(start);
        state.SetIterationTime(wav_s);
    }
    state.counters["emulator_s"] = emulator_s;
    state.counters["ratio"] = wav_s / emulator_s;
    state.counters["samples"] = static_cast<double>(samples);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WavAgainstEmulatorAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace hollomer
