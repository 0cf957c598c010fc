// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with many outputs: a headless run from the built archive asked for N screenshots,
// one per retrace (13,337 is one of every retrace of a whole run), in a folder of its own.
//
//   BM_StartWithScreenshots/N   the whole program, in this process, from its command line to
//                               its end: the options read, the checks before the run (no two
//                               outputs of one name), every .part file made, the run ended by
//                               Esc after some 460 retraces (30 ms), before the first
//                               screenshot is due, and the untaken screenshots discarded.
//                               Start-up's cost, with its clearing up; the goal is under a
//                               second at 13,337.
//   BM_ScreenshotsWritten       a screenshot of each of the first 700 retraces written: the
//                               whole run's cost per PNG ("per_png_us", the 1,160 retraces
//                               played included), which many outputs must not raise.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/session.h"

namespace hollomer {
namespace {

// A fresh folder for a benchmark's files, removed at the end.
struct Scratch {
    std::string path;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hollomer-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The program run as `hollomer ARGS...`, its standard error (a line about the screenshots the
// run did not reach) kept out of the benchmark's report.
int run_quietly(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"hollomer"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    const int status = run_session(parse_command_line(static_cast<int>(argv.size()), argv.data()));
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(null);
    return status;
}

// Screenshots of the retraces from `first` on, and Esc at `esc` and again at once (the end
// screen takes the second after its fade, some 460 retraces later).
std::vector<std::string> screenshot_run(const std::string& folder, int64_t shots, int64_t first, int64_t esc) {
    std::vector<std::string> args = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "-noconfig", "-vsync3", "-nosound",
                                     "--keys=esc@" + std::to_string(esc) + ",esc@" + std::to_string(esc + 1)};
    for (int64_t k = first; k < first + shots; ++k)
        args.push_back("--screenshot=" + std::to_string(k) + ":" + folder + "/" + std::to_string(k) + ".png");
    return args;
}

void BM_StartWithScreenshots(benchmark::State& state) {
    Scratch scratch;
    const std::vector<std::string> args = screenshot_run(scratch.path, state.range(0), 1000, 1);
    for (auto _ : state) {
        if (run_quietly(args) > 1) state.SkipWithError("the run did not start");
    }
}
BENCHMARK(BM_StartWithScreenshots)->Arg(0)->Arg(1000)->Arg(13337)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScreenshotsWritten(benchmark::State& state) {
    constexpr int64_t shots = 700;
    Scratch scratch;
    const std::vector<std::string> args = screenshot_run(scratch.path, shots, 1, shots + 1);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (run_quietly(args) != 0) state.SkipWithError("a screenshot was not written");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_png_us"] = 1e6 * seconds / static_cast<double>(state.iterations() * shots);
}
BENCHMARK(BM_ScreenshotsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hollomer
