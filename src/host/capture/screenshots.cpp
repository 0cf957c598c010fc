// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/screenshots.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/capture/png_file.h"
#include "host/display/display_picture.h"

namespace hollomer {

std::optional<RunOutput> screenshot_output(const std::vector<ScreenshotRequest>& requests, std::string& error) {
    // The files still to be written, by retrace, each made as its .part file from the start
    // and closed until its retrace comes (a screenshot of every retrace would need 13,337
    // descriptors); problems found on the way wait for the end.
    struct Pending {
        std::map<int64_t, std::vector<OutputFile>> files;
        std::vector<std::string> problems;
    };
    auto pending = std::make_shared<Pending>();
    for (const auto& shot : requests) {
        OutputFile file;
        if (!file.open(shot.path, error)) return std::nullopt;
        file.close_until_written();
        pending->files[shot.retrace].push_back(std::move(file));
    }

    RunOutput out;
    out.on_retrace = [pending](const Machine& m) {
        auto it = pending->files.find(m.clock.retraces);
        if (it == pending->files.end()) return;
        RenderedPicture picture = render_display(m);
        for (auto& file : it->second) {
            std::string problem;
            if (!file.reopen(problem) || !write_png_rgb24(file, picture.width, picture.height, picture.rgb, problem))
                pending->problems.push_back(problem);
        }
        pending->files.erase(it);
    };
    out.finish = [pending](std::vector<std::string>& problems) {
        problems.insert(problems.end(), pending->problems.begin(), pending->problems.end());
        // The screenshots the run did not reach: one line, naming the first of them.
        size_t left = 0;
        for (auto& [retrace, files] : pending->files) left += files.size();
        if (left > 0) {
            const auto& [retrace, files] = *pending->files.begin();
            problems.push_back("cannot write " + files.front().name() +
                               (left > 1 ? " and " + std::to_string(left - 1) + " more screenshots" : std::string()) +
                               ": the run ended before retrace " + std::to_string(retrace));
        }
        pending->files.clear();
    };
    return out;
}

}  // namespace hollomer
