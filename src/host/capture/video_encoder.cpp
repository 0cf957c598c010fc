// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/video_encoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "host/output_file.h"

namespace hollomer {
namespace {

// Finds the video module, loads it with dlopen and forwards encoder calls through the table of
// functions it returns. A successful load is kept for the rest of the run. open_video_encoder
// pairs the module's file with an OutputFile, and finish_video_encoder closes the first before it
// commits or discards the second; an encoder dropped earlier is cleaned up by its deleter.
constexpr const char* module_name = "hollomer-video.so";

// std::mutex has a constexpr constructor, so it is ready before any static initialiser calls
// set_video_module_directory.
std::mutex module_mutex;

// Guarded by module_mutex (set from static initialisers too, hence a function's own).
std::string& extra_module_directory() {
    static std::string directory;
    return directory;
}

std::string executable_directory() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the string is built from the returned length.
    const std::string path(exe, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The module's table, checked: from a module of this build only.
const VideoEncoderApi* load_module(const std::string& path, std::string& why) {
    // RTLD_NOW makes an unresolved function fail here, not in the middle of a recording;
    // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = ::dlerror();
        return nullptr;
    }
    // Never closed: FFmpeg's libraries keep threads and state of their own.
    auto entry = reinterpret_cast<VideoEncoderEntry>(::dlsym(handle, video_encoder_entry));
    const VideoEncoderApi* api = entry ? entry() : nullptr;
    // The build text is compared before any function pointer is used, as another build's table may
    // be laid out differently. It has to stay the table's first member for this to work.
    if (!api || std::string(api->build) != video_encoder_build) {
        why = path + " is from another build of hollomer (" + (api ? api->build : "no entry point") +
              "; this is " + video_encoder_build + ")";
        return nullptr;
    }
    return api;
}

}  // namespace

std::vector<std::string> video_module_paths() {
    std::vector<std::string> paths;
    {
        std::lock_guard lock(module_mutex);
        if (!extra_module_directory().empty()) paths.push_back(extra_module_directory() + "/" + module_name);
    }
    if (const std::string exe_dir = executable_directory(); !exe_dir.empty()) {
        paths.push_back(exe_dir + "/" + module_name);
        paths.push_back(exe_dir + "/" + HOLLOMER_MODULE_DIR_FROM_BIN + "/" + module_name);
    }
    paths.push_back(std::string(HOLLOMER_MODULE_DIR) + "/" + module_name);
    return paths;
}

void set_video_module_directory(const std::string& directory) {
    std::lock_guard lock(module_mutex);
    extra_module_directory() = directory;
}

// Only success is remembered: after a failure the next call searches again, and so sees a
// directory set since. load_mutex is held while video_module_paths takes module_mutex, so the two
// must not be locked in the opposite order.
const VideoEncoderApi* video_encoder_api(std::string& error) {
    static std::mutex load_mutex;
    static const VideoEncoderApi* loaded = nullptr;
    std::lock_guard lock(load_mutex);
    if (loaded) return loaded;
    std::string tried;
    for (const std::string& path : video_module_paths()) {
        if (::access(path.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        std::string why;
        loaded = load_module(path, why);
        if (loaded) return loaded;
        // The first module that exists decides. If it does not load, the search stops with its
        // reason and later paths are not tried.
        error = "cannot load the video encoder: " + why;
        return nullptr;
    }
    error = std::string("the video encoder ") + module_name + " is not installed (looked for " + tried + ")";
    return nullptr;
}

struct VideoEncoder {
    const VideoEncoderApi* api = nullptr;
    EncodedVideoFile* file = nullptr;
    OutputFile output;                  // FILE.part until complete
};

void VideoEncoderDeleter::operator()(VideoEncoder* e) const {
    // file is null when opening failed halfway or the encoder was finished; otherwise the module
    // closes it before the output goes.
    if (e->file) e->api->close(e->file);
    delete e;   // an unfinished file's .part goes with it
}

void FrameDeleter::operator()(AVFrame* frame) const {
    std::string ignored;
    // A frame does not know its encoder, so the table comes from the loader, which already has it
    // by the time a frame exists.
    if (const VideoEncoderApi* api = video_encoder_api(ignored)) api->free_frame(frame);
}

VideoEncoderPtr open_video_encoder(const VideoSettings& settings, std::string& error) {
    const VideoEncoderApi* api = video_encoder_api(error);
    if (!api) return nullptr;
    VideoEncoderPtr e(new VideoEncoder);
    e->api = api;
    // The .part file is made first, because the module opens its container on that name.
    if (!e->output.open(settings.path, error)) return nullptr;
    e->file = api->open(settings, e->output.part_name(), error);
    if (!e->file) return nullptr;
    return e;
}

FramePtr new_video_frame(const VideoEncoder& e) { return FramePtr(e.api->new_frame(*e.file)); }

VideoPixels video_encoder_pixels(const VideoEncoder& e) { return e.api->pixels(*e.file); }

bool writable_planes(AVFrame& frame, VideoPlanes& planes) {
    std::string ignored;
    const VideoEncoderApi* api = video_encoder_api(ignored);
    return api && api->writable_planes(frame, planes);
}

bool encode_video_frame(VideoEncoder& e, AVFrame& frame, int64_t index, std::string& error) {
    return e.api->encode_video(*e.file, frame, index, error);
}

bool encode_audio(VideoEncoder& e, const int16_t* samples, size_t frames, std::string& error) {
    return e.api->encode_audio(*e.file, samples, frames, error);
}

void add_video_chapter(VideoEncoder& e, const VideoChapter& chapter) { e.api->add_chapter(*e.file, chapter); }

bool finish_video_encoder(VideoEncoder& e, bool written, std::string& error) {
    // With written false the module's finish is skipped and error keeps what the caller put there.
    const bool ok = written && e.api->finish(*e.file, error);
    e.api->close(e.file);
    // Tells the deleter that the file is closed already. The other calls dereference file, so none
    // of them may follow.
    e.file = nullptr;
    if (!ok) {
        e.output.discard();
        return false;
    }
    return e.output.commit(true, error);
}

}  // namespace hollomer
