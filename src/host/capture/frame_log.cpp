#include "host/capture/frame_log.h"

#include <fstream>
#include <memory>

#include "host/capture/display_hash.h"
#include "platform/platform.h"

namespace hollomer {

std::optional<RunOutput> open_frame_log(const std::string& path, std::string& error) {
    auto log = std::make_shared<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*log) {
        error = "cannot write the frame log " + path;
        return std::nullopt;
    }
    RunOutput out;
    out.on_retrace = [log](const Machine& m) {
        *log << m.clock.retraces << ' ' << display_mode_name(m) << ' ' << display_sha256(m) << '\n';
    };
    out.on_scene_start = [log](const Machine& m, const char* scene) {
        *log << "scene " << scene << ' ' << m.clock.retraces << ' ' << read_tick_counter() << '\n';
    };
    out.finish = [log](std::vector<std::string>& problems) {
        log->flush();
        if (!*log) problems.push_back("the frame log could not be written completely");
    };
    return out;
}

}  // namespace hollomer
