// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run_checks.h"

#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "host/data_directory.h"

namespace hollomer {

void report_unknown_demo_words(const std::string& tail) {
    std::vector<std::string> words;
    for (size_t at = 0; at < tail.size();) {
        const size_t end = std::min(tail.find(' ', at), tail.size());
        if (end > at) words.push_back(tail.substr(at, end - at));
        at = end + 1;
    }
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        const DemoWordReading reading = read_demo_word(word, k + 1 < words.size());
        if (reading.known) continue;
        std::string line = reading.found.empty()
                               ? "the demo ignores '" + word + "'"
                               : "the demo does not know '" + word + "'; it reads the '" + reading.found + "' in it";
        // A host option written with one dash.
        if (reading.found.empty() && word.size() > 1 && word[0] == '-')
            if (auto close = closest_host_option(std::string_view(word).substr(1, word.find('=') - 1)))
                line += " (did you mean '--" + std::string(*close) + "'?)";
        std::cerr << "hollomer: " << line << "\n";
    }
}

bool outputs_apart(const HostOptions& options, const std::string& directory) {
    std::vector<std::pair<std::string, std::string>> named;   // option, file
    if (options.frame_log) named.emplace_back("--frame-log", *options.frame_log);
    for (const auto& shot : options.screenshots) named.emplace_back("--screenshot", shot.path);
    if (options.wav) named.emplace_back("--wav", *options.wav);
    if (options.midi_file) named.emplace_back("--midi-file", *options.midi_file);
    if (options.port_log) named.emplace_back("--port-log", *options.port_log);
    if (options.video) named.emplace_back("--video", *options.video);
    auto same_file = [](const std::string& a, const std::string& b) {
        std::error_code ec;
        const auto full = [&ec](const std::string& path) {
            return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
        };
        return full(a) == full(b);
    };
    const std::string archive = directory + "/HOLLOMER.BIN";
    for (size_t i = 0; i < named.size(); ++i) {
        if (same_file(named[i].second, archive)) {
            std::cerr << "hollomer: " << named[i].first << "=" << named[i].second
                      << " names the archive the demo reads\n";
            return false;
        }
        for (size_t j = 0; j < i; ++j)
            if (same_file(named[i].second, named[j].second)) {
                std::cerr << "hollomer: " << named[j].first << " and " << named[i].first << " both write "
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

}  // namespace hollomer
