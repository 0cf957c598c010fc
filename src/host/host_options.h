// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's own command-line options: GNU-style words from a known list. Everything else is
// the command tail that the demo reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/capture/video_settings.h"
#include "host/viewer/seek_target.h"

namespace hollomer {

struct ScreenshotRequest {
    int64_t retrace = 0;
    std::string path;
};

enum class FrontEndKind { automatic, window, terminal, headless };
enum class MidiOutput { synth, port, none };
enum class WindowScaling { integer, fit };
// How the window is drawn: chosen by what the machine has, SDL's GPU renderer, or the
// program's own upscale into the window surface.
enum class WindowRenderer { automatic, gpu, software };

struct HostOptions {
    bool help = false;
    bool version = false;
    bool list_midi_ports = false;
    FrontEndKind front_end = FrontEndKind::automatic;
    std::optional<std::string> dir;
    std::optional<std::string> archive;   // --archive=FILE: the archive file to play
    std::optional<std::string> frame_log;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<std::string> keys;
    int scale = 0;                        // 0: fit the desktop
    bool fullscreen = false;
    WindowScaling scaling = WindowScaling::integer;
    std::optional<SeekTarget> start;      // --start: play from there
    int volume = 100;                     // 0-100, linear in perceived loudness
    bool volume_given = false;            // --volume was given (else a window or terminal keeps the last)
    WindowRenderer renderer = WindowRenderer::automatic;
    std::optional<std::string> wav;
    std::optional<std::string> midi_file;
    std::optional<std::string> port_log;
    uint16_t sb_base = 0x220;
    uint16_t mpu_base = 0x330;
    MidiOutput midi = MidiOutput::synth;
    std::optional<std::string> midi_port;
    std::optional<std::string> soundfont;
    std::string opl = "nuked";
    std::optional<std::string> video;     // --video=FILE: a headless run recorded to FILE
    std::optional<std::string> video_size;  // as given; checked into video_width and video_height
    int video_width = 1440;
    int video_height = 1080;
    std::optional<int> video_quality;
    bool video_lossless = false;
    std::optional<std::string> video_fps;   // as given; checked into video_rate
    VideoFrameRate video_rate;
};

struct ParsedCommandLine {
    HostOptions host;
    std::string tail;                     // the demo's command tail
    std::vector<std::string> errors;      // host options given wrongly
};

ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The host option whose name is closest to name (a misspelling, the start of one), if any is
// close enough to be meant.
std::optional<std::string_view> closest_host_option(std::string_view name);

// Words of the demo's command tail that it reads as none of its options, one line each
// ("the demo ignores '-nosnd'"), without the program's name: passed on as they are, but said,
// so that a misspelt one is seen.
std::vector<std::string> unknown_demo_word_lines(const std::string& tail);

// The help text of the host options.
std::string host_options_help();

}  // namespace hollomer
