// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/host_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <string_view>

#include "driver/options.h"
#include "host/capture/video_settings.h"
#include "driver/demo.h"
#include "host/run/closest_name.h"
#include "host/run/key_script.h"
#include "host/viewer/wrapped_lines.h"

namespace hollomer {
namespace {

// Turns the command line into host settings, a tail of words for the demo and a list of error
// messages. One table row per option holds its name, its help and a function that checks and
// stores the value; parsing, suggestions for misspelt names and the help text all read that table.
// Errors are collected instead of ending the parse, so one run can report several mistakes. Rules
// that span options are checked after the last word, since options may come in any order.
struct OptionSpec {
    std::string_view name;
    // When false, a value given with '=' is an error and apply receives an empty view.
    bool takes_value;
    // Shown after '=' in the help and quoted in the error messages, so it doubles as the
    // description of the accepted range.
    std::string_view value_name;
    std::string_view help;
    // Returns false to refuse the value. Several rows store before they judge, so a refused value
    // can still end up in the options; the error list decides whether they may be used.
    std::function<bool(HostOptions&, std::string_view)> apply;
    // What is wrong with a value apply refused, when there is more to say than "bad value".
    std::function<std::string(std::string_view)> explain = nullptr;
};

// --keys: the list's own mistake (an unknown key, with the names there are).
std::string key_list_error(std::string_view list) {
    std::string error;
    // The list is parsed a second time just for its message; the row's apply has already refused
    // it and dropped the text.
    parse_key_list(list, error);
    return "--keys: " + error;
}

// --start: a scene's name (with the one meant and the list) or a time in seconds.
std::string start_error(std::string_view value) {
    const std::string text = "--start: bad value '" + std::string(value) + "'";
    // The first character decides which mistake is reported: '12x' is taken for a bad time,
    // 'intro!' for an unknown scene. An empty value falls through to the scene message.
    if (!value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '.' ||
                           value[0] == '-' || value[0] == '+'))
        return text + ": a time is seconds since the program started, at most a day (e.g. 146.9)";
    std::string error = text + ": no scene has that name";
    if (auto meant = closest_name(value, demo_scene_names())) error += " (did you mean '" + std::string(*meant) + "'?)";
    return error + "; the scenes: " + joined(demo_scene_names()) + "; or seconds (e.g. 146.9)";
}

// The whole text must be a number: '12x' stops early at the 'x' and is refused, as are an empty
// text, a leading '+' or space, and a value too large for 64 bits. A leading '-' is accepted, so
// callers check the lower bound themselves.
bool parse_int(std::string_view text, int64_t& out, int base = 10) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// Ports are read as hexadecimal with or without the prefix: '220' and '0x220' both give 544. The
// bounds are checked on the 64-bit value before the cast, which would otherwise wrap a negative or
// large number into a plausible port.
bool parse_port(std::string_view text, uint16_t& out) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    int64_t v = 0;
    if (!parse_int(text, v, 16) || v < 0 || v > 0xFFF0) return false;
    out = static_cast<uint16_t>(v);
    return true;
}

// Built on the first call and kept for the whole run, so views of the names stay valid. The order
// of the rows is the order of the help text, and names must be unique because the parser stops at
// the first match. For a repeated option the later value replaces the earlier one, except for
// screenshots, which add up.
const std::vector<OptionSpec>& option_specs() {
    static const std::vector<OptionSpec> specs = {
        {"help", false, "", "show this help and the demo's own options", [](HostOptions& o, std::string_view) { o.help = true; return true; }},
        {"version", false, "", "show the version", [](HostOptions& o, std::string_view) { o.version = true; return true; }},
        {"dir", true, "DIR", "the directory the demo runs in (where HOLLOMER.BIN is looked up)",
         [](HostOptions& o, std::string_view v) { o.dir = std::string(v); return !v.empty(); }},
        {"archive", true, "FILE", "play this archive file, whatever its name (the demo reads it as HOLLOMER.BIN)",
         [](HostOptions& o, std::string_view v) { o.archive = std::string(v); return !v.empty(); }},
        {"headless", false, "", "no window, no audio device; virtual time, as fast as possible",
         [](HostOptions& o, std::string_view) { o.front_end = FrontEndKind::headless; return true; }},
        {"window", false, "", "play in a window (the default when a display is available)",
         [](HostOptions& o, std::string_view) { o.front_end = FrontEndKind::window; return true; }},
        {"terminal", false, "", "play in this terminal",
         [](HostOptions& o, std::string_view) { o.front_end = FrontEndKind::terminal; return true; }},
        {"frame-log", true, "FILE", "write a line per retrace and per scene start (see hollomer(6))",
         [](HostOptions& o, std::string_view v) { o.frame_log = std::string(v); return !v.empty(); }},
        {"screenshot", true, "N:FILE.png", "save the display at retrace N as a PNG (repeatable)",
         [](HostOptions& o, std::string_view v) {
             // The first colon splits the value, so the file name may itself contain colons:
             // '120:a:b.png' is retrace 120 and file 'a:b.png'.
             auto colon = v.find(':');
             int64_t n = 0;
             if (colon == std::string_view::npos || !parse_int(v.substr(0, colon), n) || n < 1 ||
                 colon + 1 >= v.size())
                 return false;
             // A screenshot is a PNG: a name that says otherwise (shot.jpg) would mislead.
             const std::string_view file = v.substr(colon + 1);
             // The minimum keeps the subtraction from wrapping below zero when the name is shorter
             // than four characters.
             std::string ending(file.substr(file.size() - std::min<size_t>(file.size(), 4)));
             std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
             // The length test refuses a bare '.png', which is an ending without a name. The
             // comparison is on the lower-case copy, so 'SHOT.PNG' passes and keeps its own
             // spelling.
             if (file.size() <= 4 || ending != ".png") return false;
             o.screenshots.push_back({n, std::string(file)});
             return true;
         }},
        {"keys", true, "LIST", "keys delivered one by one, e.g. down,down,enter,esc,space,a",
         [](HostOptions& o, std::string_view v) {
             // Parsed here only to check it: the options keep the text of the list, not the parsed
             // keys.
             std::string error;
             if (!parse_key_list(v, error)) return false;
             o.keys = std::string(v);
             return true;
         },
         key_list_error},
        {"scale", true, "1..16", "window scale factor (whole 4:3 steps: 1 is 320x240)",
         [](HostOptions& o, std::string_view v) {
             int64_t n = 0;
             if (!parse_int(v, n) || n < 1 || n > 16) return false;
             o.scale = static_cast<int>(n);
             return true;
         }},
        {"fullscreen", false, "", "start in fullscreen (Alt+Enter toggles)",
         [](HostOptions& o, std::string_view) { o.fullscreen = true; return true; }},
        {"scaling", true, "integer|fit", "the picture in whole 4:3 steps (default) or as large as fits (F10 toggles)",
         [](HostOptions& o, std::string_view v) {
             if (v == "integer") o.scaling = WindowScaling::integer;
             else if (v == "fit") o.scaling = WindowScaling::fit;
             else return false;
             return true;
         }},
        {"start", true, "SCENE|SECONDS", "start the show at a scene (as the frame log names it) or a time",
         [](HostOptions& o, std::string_view v) {
             // A refused value leaves the start empty, even if an earlier --start had set it.
             o.start = parse_seek_target(v);
             return o.start.has_value();
         },
         start_error},
        {"volume", true, "0..100", "the sound's level, linear in loudness (default: the last run's, at first 100; +, -, M keys)",
         [](HostOptions& o, std::string_view v) {
             int64_t n = 0;
             if (!parse_int(v, n) || n < 0 || n > 100) return false;
             o.volume = static_cast<int>(n);
             // Marks the level as given on the command line, which the number alone cannot show:
             // 100 may be asked for or be the default.
             o.volume_given = true;
             return true;
         }},
        {"renderer", true, "auto|gpu|software", "how the window draws: by what the machine has (auto), the GPU, or the CPU",
         [](HostOptions& o, std::string_view v) {
             if (v == "auto") o.renderer = WindowRenderer::automatic;
             else if (v == "gpu") o.renderer = WindowRenderer::gpu;
             else if (v == "software") o.renderer = WindowRenderer::software;
             else return false;
             return true;
         }},
        {"wav", true, "FILE", "write the soundtrack as heard to a WAV file",
         [](HostOptions& o, std::string_view v) { o.wav = std::string(v); return !v.empty(); }},
        {"midi-file", true, "FILE.mid", "write the MPU-401's MIDI as a Standard MIDI File players read",
         [](HostOptions& o, std::string_view v) { o.midi_file = std::string(v); return !v.empty(); }},
        {"port-log", true, "FILE", "write every sound device port access (see hollomer(6))",
         [](HostOptions& o, std::string_view v) { o.port_log = std::string(v); return !v.empty(); }},
        {"sb-base", true, "HEX", "base port of the emulated Sound Blaster (default 220)",
         [](HostOptions& o, std::string_view v) { return parse_port(v, o.sb_base); }},
        {"mpu-base", true, "HEX", "data port of the emulated MPU-401 (default 330)",
         [](HostOptions& o, std::string_view v) { return parse_port(v, o.mpu_base); }},
        {"midi", true, "synth|port|none", "where MIDI goes: software synthesizer, ALSA port, nowhere",
         [](HostOptions& o, std::string_view v) {
             if (v == "synth") o.midi = MidiOutput::synth;
             else if (v == "port") o.midi = MidiOutput::port;
             else if (v == "none") o.midi = MidiOutput::none;
             else return false;
             return true;
         }},
        {"midi-port", true, "PORT", "the ALSA sequencer port for --midi=port: CLIENT:PORT or a name",
         [](HostOptions& o, std::string_view v) { o.midi_port = std::string(v); return !v.empty(); }},
        {"list-midi-ports", false, "", "list the ALSA sequencer ports that --midi-port takes",
         [](HostOptions& o, std::string_view) { o.list_midi_ports = true; return true; }},
        {"soundfont", true, "FILE", "the General MIDI soundfont for --midi=synth",
         [](HostOptions& o, std::string_view v) { o.soundfont = std::string(v); return !v.empty(); }},
        {"opl", true, "nuked|fast", "FM emulator: nuked (accurate, default) or fast",
         [](HostOptions& o, std::string_view v) {
             if (v != "nuked" && v != "fast") return false;
             o.opl = std::string(v);
             return true;
         }},
        {"video", true, "FILE", "write the run as a video with its sound (.mp4, .mkv, .webm); runs headless",
         [](HostOptions& o, std::string_view v) { o.video = std::string(v); return !v.empty(); }},
        {"video-size", true, "WxH", "the video's 4:3 picture size (default 1440x1080)",
         [](HostOptions& o, std::string_view v) { o.video_size = std::string(v); return true; }},
        {"video-quality", true, "0..63", "the video codec's CRF: lower is better (default 16; .webm 20)",
         [](HostOptions& o, std::string_view v) {
             int64_t n = 0;
             // The widest range the option takes; the file's container may not be known yet, so
             // its own limit is applied in check_video_options.
             if (!parse_int(v, n) || n < 0 || n > 63) return false;
             o.video_quality = static_cast<int>(n);
             return true;
         }},
        {"video-lossless", false, "", "video frames exactly as the display's pixels, scaled (RGB)",
         [](HostOptions& o, std::string_view) { o.video_lossless = true; return true; }},
        {"video-fps", true, "RATE", "the video's frames a second, up to the display's 70.086 (default)",
         [](HostOptions& o, std::string_view v) { o.video_fps = std::string(v); return true; }},
    };
    return specs;
}

// What the video options say together: --video's file runs headless, and the picture options
// mean nothing without it.
void check_video_options(ParsedCommandLine& result) {
    HostOptions& o = result.host;
    if (!o.video) {
        // Tests only whether the options were given; without a file their values are not parsed,
        // so a bad size yields this one message.
        if (o.video_quality || o.video_lossless || o.video_size || o.video_fps)
            result.errors.push_back(
                "--video-size, --video-quality, --video-lossless and --video-fps need --video=FILE");
        return;
    }
    std::string error;
    // The size and the rate were stored as plain text by their rows and are parsed here, straight
    // into the numeric fields of the options.
    if (o.video_size && !parse_video_size(*o.video_size, o.video_width, o.video_height, error))
        result.errors.push_back(error);
    if (o.video_fps && !parse_video_frame_rate(*o.video_fps, o.video_rate, error)) result.errors.push_back(error);
    const auto container = video_container_for(*o.video);
    if (!container) {
        result.errors.push_back("--video: " + *o.video + " does not end in .mp4, .mkv or .webm");
        // The quality range depends on the container, so without one the remaining checks cannot
        // be made.
        return;
    }
    // This must come before the front end is overwritten below, or the conflict would go unseen.
    // It sees the last choice only: '--window --headless' with a video passes.
    if (o.front_end == FrontEndKind::window || o.front_end == FrontEndKind::terminal)
        result.errors.push_back("--video runs headless; it cannot be combined with --window or --terminal");
    const VideoQualityRange range = video_quality_range(*container);
    if (o.video_quality && *o.video_quality > range.highest)
        result.errors.push_back("--video-quality: " + std::to_string(*o.video_quality) + " is above " +
                                std::to_string(range.highest) + ", the codec's largest");
    if (o.video_quality && o.video_lossless)
        result.errors.push_back("--video-quality and --video-lossless cannot be combined");
    // Set without regard to the errors above, except for an unknown ending, which has already
    // returned.
    o.front_end = FrontEndKind::headless;
}

}  // namespace

// The collected names are views into the option table, not copies, so they outlive this local
// list.
std::optional<std::string_view> closest_host_option(std::string_view name) {
    std::vector<std::string_view> names;
    for (const auto& spec : option_specs()) names.push_back(spec.name);
    return closest_name(name, names);
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
    ParsedCommandLine result;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        bool taken = false;
        if (word.starts_with("--")) {
            std::string_view body = word.substr(2);
            auto eq = body.find('=');
            // Without an '=' the position is npos and the whole body becomes the name.
            std::string_view name = body.substr(0, eq);
            for (const auto& spec : option_specs()) {
                if (spec.name != name) continue;
                // Set before the value is looked at, so that a known option with a missing or bad
                // value is not also reported as unknown.
                taken = true;
                std::string_view value;
                if (spec.takes_value) {
                    // '--scale=3' and '--scale 3' give the same value, the second by stepping i
                    // past the next word. A value that begins with '-' needs the '=' form:
                    // '--start -5' is reported as lacking a value, and '-5' is then read as a word
                    // of its own. '--dir=' gives an empty value, which is left to apply to judge.
                    if (eq != std::string_view::npos) {
                        value = body.substr(eq + 1);
                    } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                        // The next word, as GNU programs take it; a demo option (-noconfig) or
                        // another host option is none.
                        value = argv[++i];
                    } else {
                        result.errors.push_back("--" + std::string(name) + " needs a value (" +
                                                std::string(spec.value_name) + ")");
                        break;
                    }
                } else if (eq != std::string_view::npos) {
                    result.errors.push_back("--" + std::string(name) + " takes no value");
                    break;
                }
                // Reached only with a value of the right kind: both errors above leave the loop
                // first. A row's explain replaces the general message when it has one.
                if (!spec.apply(result.host, value))
                    result.errors.push_back(spec.explain ? spec.explain(value)
                                                         : "--" + std::string(name) + ": bad value '" +
                                                               std::string(value) + "' (" +
                                                               std::string(spec.value_name) + ")");
                break;
            }
        }
        // A --word is the host's: one it does not know is a mistake, not something for the demo.
        if (!taken && word.starts_with("--")) {
            // Cuts the value off: in '--foo=bar' the '=' is at 5, less 2 for the dashes leaves the
            // 3 letters of 'foo'. The message then quotes '--foo' alone.
            const std::string_view name = word.substr(2, word.find('=') == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : word.find('=') - 2);
            std::string error = "unknown option '" + std::string(word.substr(0, 2 + name.size())) + "'";
            if (auto close = closest_host_option(name)) error += " (did you mean '--" + std::string(*close) + "'?)";
            result.errors.push_back(error);
            continue;
        }
        // Every other word belongs to the demo, which ignores what it does not know.
        if (!taken) {
            // Words are joined by single spaces, so one argument that contains a space can no
            // longer be told from two.
            if (!result.tail.empty()) result.tail += ' ';
            result.tail += word;
        }
    }
    // Has to wait for the end of the loop, since --video may follow the options that depend on it.
    check_video_options(result);
    if (result.host.archive && result.host.dir)
        result.errors.push_back("--archive and --dir cannot be combined: --dir names the folder of a HOLLOMER.BIN, "
                                "--archive the file itself");
    return result;
}

// Splits the tail at spaces and asks read_demo_word about the words one at a time. The result has
// one line for each word it does not know, in their order, and is empty when it knows them all.
std::vector<std::string> unknown_demo_word_lines(const std::string& tail) {
    std::vector<std::string> words;
    for (size_t at = 0; at < tail.size();) {
        // The last word has no space after it; the minimum turns npos into the end of the text,
        // and the step past it ends the loop.
        const size_t end = std::min(tail.find(' ', at), tail.size());
        // Skips the empty pieces that leading or doubled spaces produce.
        if (end > at) words.push_back(tail.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> lines;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        // The second argument says whether another word follows this one.
        const DemoWordReading reading = read_demo_word(word, k + 1 < words.size());
        if (reading.known) continue;
        // An empty found means nothing in the word was recognised. Only then is a host option
        // suggested, with the dash and any value removed: '-scale=3' is looked up as 'scale'.
        std::string line = reading.found.empty()
                               ? "the demo ignores '" + word + "'"
                               : "the demo does not know '" + word + "'; it reads the '" + reading.found + "' in it";
        // A host option written with one dash.
        if (reading.found.empty() && word.size() > 1 && word[0] == '-')
            if (auto close = closest_host_option(std::string_view(word).substr(1, word.find('=') - 1)))
                line += " (did you mean '--" + std::string(*close) + "'?)";
        lines.push_back(std::move(line));
    }
    return lines;
}

// Where the options' descriptions start in --help.
constexpr int help_column = 28;

std::string host_options_help() {
    std::string text = "Host options:\n";
    for (const auto& spec : option_specs()) {
        // Builds the left column, such as '  --scale=1..16'; help_entry sets the description
        // beside it from the shared column.
        std::string left = "  --" + std::string(spec.name);
        if (spec.takes_value) left += "=" + std::string(spec.value_name);
        text += help_entry(left, spec.help, help_column, help_width);
    }
    return text;
}

}  // namespace hollomer
