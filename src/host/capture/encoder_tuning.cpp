// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/encoder_tuning.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace hollomer {
namespace {

constexpr int64_t megabyte = int64_t{1} << 20;
constexpr int64_t small_picture_pixels = 1'000'000;   // up to 1152x864

// Peak resident memory of whole exports, as a base and so much a million pixels of the
// picture (measured at 640x480, 1440x1080 and 2880x2160, rounded up).
struct MemoryCost {
    int64_t base_mb;
    int64_t mb_per_megapixel;
};

MemoryCost memory_cost(const VideoSettings& s) {
    if (s.container == VideoContainer::webm) return {120, 101};
    return {80, 101};
}

int64_t read_number(const std::string& path) {
    std::ifstream in(path);
    int64_t value = 0;
    return in >> value ? value : 0;
}

}  // namespace

EncoderTuning encoder_tuning(const VideoSettings& s) {
    EncoderTuning t;
    if (s.container == VideoContainer::webm) {
        t.threads = 8;   // libvpx's row and tile threads: fewer is slower
        return t;
    }
    // Small pictures take more frame threads for almost nothing (2 MB each at 640x480): the
    // whole demo at 640x480 in 7.1 s instead of 9.2 s.
    t.threads = int64_t{s.width} * s.height <= small_picture_pixels ? 6 : 3;
    t.x264_params = "lookahead-threads=3";
    return t;
}

int64_t video_export_memory_bytes(const VideoSettings& s) {
    const MemoryCost cost = memory_cost(s);
    const int64_t pixels = int64_t{s.width} * s.height;
    return cost.base_mb * megabyte + cost.mb_per_megapixel * megabyte * pixels / 1000000;
}

int64_t machine_memory_bytes() {
    int64_t total = 0;
    std::ifstream meminfo("/proc/meminfo");
    for (std::string key; meminfo >> key;) {
        int64_t kb = 0;
        meminfo >> kb;
        if (key == "MemTotal:") {
            total = kb * 1024;
            break;
        }
        meminfo.ignore(256, '\n');
    }
    // A limit of the control group the program runs in ("max" reads as none).
    const int64_t limit = read_number("/sys/fs/cgroup/memory.max");
    if (limit > 0 && (total == 0 || limit < total)) total = limit;
    return total;
}

std::string video_memory_refusal(const VideoSettings& s, int64_t machine_bytes) {
    const int64_t needed = video_export_memory_bytes(s);
    if (machine_bytes <= 0 || needed <= machine_bytes) return {};
    char line[200];
    std::snprintf(line, sizeof line,
                  "--video-size=%dx%d: the export would need about %.1f GB of memory, and this machine has %.1f GB "
                  "(choose a smaller size)",
                  s.width, s.height, static_cast<double>(needed) / (1 << 30),
                  static_cast<double>(machine_bytes) / (1 << 30));
    return line;
}

}  // namespace hollomer
