#include "host/capture/screenshots.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/capture/png_file.h"
#include "host/display/display_picture.h"

namespace hollomer {

RunOutput screenshot_output(const std::vector<ScreenshotRequest>& requests) {
    // The paths still to be written, by retrace; problems found on the way wait for the end.
    struct Pending {
        std::map<int64_t, std::vector<std::string>> paths;
        std::vector<std::string> problems;
    };
    auto pending = std::make_shared<Pending>();
    for (const auto& shot : requests) pending->paths[shot.retrace].push_back(shot.path);

    RunOutput out;
    out.on_retrace = [pending](const Machine& m) {
        auto it = pending->paths.find(m.clock.retraces);
        if (it == pending->paths.end()) return;
        RenderedPicture picture = render_display(m);
        for (const auto& path : it->second) {
            std::string error;
            if (!write_png_rgb24(path, picture.width, picture.height, picture.rgb, error))
                pending->problems.push_back("screenshot: " + error);
        }
        pending->paths.erase(it);
    };
    out.finish = [pending](std::vector<std::string>& problems) {
        problems.insert(problems.end(), pending->problems.begin(), pending->problems.end());
        for (const auto& [retrace, paths] : pending->paths)
            for (const auto& path : paths)
                problems.push_back("screenshot " + path + ": the run ended before retrace " +
                                   std::to_string(retrace));
    };
    return out;
}

}  // namespace hollomer
