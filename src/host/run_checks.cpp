// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run_checks.h"

#include <filesystem>
#include <iostream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "host/capture/encoder_tuning.h"
#include "host/run_outputs.h"
#include "host/data_directory.h"

namespace hollomer {

// Tests what a native run was given (options, archive, memory, keys, start time) before it begins,
// and prints what is wrong on standard error. The bool checks return true to let the run go on,
// and false only after printing why not; unknown command words are reported without stopping it.
// The checks share no state, but start_within_demo judges the time line that measure_run_timeline
// returns, so the measurement comes first, and it may change the start time it is given.
void report_unknown_demo_words(const std::string& tail) {
    for (const std::string& line : unknown_demo_word_lines(tail)) std::cerr << "hollomer: " << line << "\n";
}

namespace {

// Where a path leads, resolved so that two names of one file compare equal. Each folder is
// resolved once, however many outputs it holds (thousands of screenshots start at once); a
// final link is followed, since an output writes the file it names.
class PathResolver {
public:
    std::filesystem::path resolve(const std::string& name) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(name, ec);
        const std::filesystem::path file = path.filename();
        // A path such as "shots/" or ".." has no final name that could be joined to a resolved
        // folder, so it is resolved whole.
        if (ec || file.empty() || file == "." || file == "..") return full(path);
        std::filesystem::path resolved = folder(path.parent_path()) / file;
        if (std::filesystem::is_symlink(resolved, ec)) return full(resolved);
        return resolved;
    }

private:
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so an
    // output not made yet can still be compared.
    static std::filesystem::path full(const std::filesystem::path& path) {
        std::error_code ec;
        return std::filesystem::weakly_canonical(path, ec);
    }
    const std::filesystem::path& folder(const std::filesystem::path& path) {
        // The key is the folder as spelt: two spellings are resolved separately but come out
        // equal. The returned reference stays good when the map grows, since an unordered_map does
        // not move its elements.
        auto [at, added] = folders_.try_emplace(path.native());
        if (added) at->second = full(path);
        return at->second;
    }
    std::unordered_map<std::string, std::filesystem::path> folders_;
};

}  // namespace

bool outputs_apart(const HostOptions& options, const std::string& directory) {
    std::vector<std::pair<std::string, std::string>> named;   // option, file
    if (options.frame_log) named.emplace_back("--frame-log", *options.frame_log);
    for (const auto& shot : options.screenshots) named.emplace_back("--screenshot", shot.path);
    if (options.wav) named.emplace_back("--wav", *options.wav);
    if (options.midi_file) named.emplace_back("--midi-file", *options.midi_file);
    if (options.port_log) named.emplace_back("--port-log", *options.port_log);
    if (options.video) named.emplace_back("--video", *options.video);
    PathResolver paths;
    // The archive goes through the same resolver as the outputs, so a relative name or a link that
    // leads to it matches as well.
    const std::filesystem::path archive = paths.resolve(directory + "/HOLLOMER.BIN");
    std::unordered_map<std::string, size_t> first_by_path;   // resolved path: the output naming it first
    for (size_t i = 0; i < named.size(); ++i) {
        const std::filesystem::path resolved = paths.resolve(named[i].second);
        if (resolved == archive) {
            std::cerr << "hollomer: " << named[i].first << "=" << named[i].second
                      << " names the archive the demo reads\n";
            return false;
        }
        // The map keeps the index of the first output for a path. With --wav=a.wav at 0 and
        // --video=./a.wav at 1, the second insertion finds the entry, and at->second is 0, which
        // names --wav in the message.
        const auto [at, first] = first_by_path.try_emplace(resolved.native(), i);
        if (!first) {
            std::cerr << "hollomer: " << named[at->second].first << " and " << named[i].first << " both write "
                      << named[i].second << "\n";
            return false;
        }
    }
    return true;
}

bool archive_usable(const DemoDirectory& directory) {
    const std::vector<std::string> faults = demo_archive_faults(directory);
    for (const std::string& line : faults) std::cerr << "hollomer: " << line << "\n";
    return faults.empty();
}

bool video_fits_in_memory(const HostOptions& options) {
    if (!options.video) return true;
    // The settings come from the same function that open_display_outputs uses, so the video judged
    // here is the one that would be opened.
    const std::string refusal = video_memory_refusal(video_settings(options), machine_memory_bytes());
    if (refusal.empty()) return true;
    std::cerr << "hollomer: " << refusal << "\n";
    return false;
}

bool headless_run_has_keys(const ParsedCommandLine& command_line) {
    if (command_line.host.keys || !configuration_screen_shown(prepare_command_line(command_line.tail))) return true;
    std::cerr << "hollomer: the configuration screen waits for keys, and a headless run has no keyboard "
                 "(give --keys or -noconfig)\n";
    return false;
}

std::optional<MeasuredTimeline> measure_run_timeline(const HostOptions& options, const std::string& tail,
                                                     const std::string& directory, const KeyFeed& keys,
                                                     std::optional<int64_t> enough_at_us) {
    TimelineRun run;
    run.tail = tail;
    run.directory = directory;
    // A script that was given but is empty stays distinct from no script at all, which is passed
    // as nullopt.
    run.keys = timeline_keys(keys.given ? std::optional(keys.scripted) : std::nullopt);
    run.sb_base = options.sb_base;
    run.mpu_base = options.mpu_base;
    run.enough_at_us = enough_at_us;
    return measure_demo_timeline(run);
}

namespace {

// "999", "146.95": seconds as few digits say them.
std::string seconds_words(int64_t us) {
    // Adding 1000000 keeps the leading zeros of the fraction: 146950000 gives "146" and "1950000",
    // hence "146.950000", trimmed to "146.95".
    std::string text = std::to_string(us / 1000000) + "." + std::to_string(1000000 + us % 1000000).substr(1);
    while (text.back() == '0') text.pop_back();
    // The point ends the trimming, so zeros of the whole seconds survive: "100.000000" becomes
    // "100." and then "100".
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

bool start_within_demo(const MeasuredTimeline& measured, SeekTarget& start) {
    const int64_t end = measured.timeline.end_us;
    // A measurement that stopped early does not know the demo's end, so it cannot refuse a time.
    if (!measured.complete || start.time_us <= end) return true;
    // The length in tenths can lie above the exact end; a time the viewer copied from it is pulled
    // back to the end, not refused.
    if (start.time_us <= to_tenths_of_seconds(end)) {
        start.time_us = end;
        return true;
    }
    std::cerr << "hollomer: --start=" << seconds_words(start.time_us) << " is past the end: the demo is "
              << tenths_of_seconds(end) << " s long\n";
    return false;
}

}  // namespace hollomer
