// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/run_checks.h"

#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "driver/demo.h"
#include "driver/options.h"
#include "host/data_directory.h"
#include "platform/dos_file.h"

namespace hollomer {

void report_unknown_demo_words(const std::string& tail) {
    for (const std::string& line : unknown_demo_word_lines(tail)) std::cerr << "hollomer: " << line << "\n";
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

bool archive_usable(const HostOptions& options, const std::string& directory) {
    if (const std::string fault = demo_directory_fault(options); !fault.empty()) {
        std::cerr << "hollomer: " << fault << "\n";
        return false;
    }
    set_dos_directory(directory);
    DosFile archive;
    const std::string fault = open_demo_archive(archive);
    dos_close(archive);
    if (fault.empty()) return true;
    std::cerr << "hollomer: " << fault << "\n";
    return false;
}

}  // namespace hollomer
