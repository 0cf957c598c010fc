// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// hollomer-song: the composer's tool for the demo's soundtrack.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/source_file.h"
#include "common/tool_output.h"
#include "host/capture/png_file.h"
#include "host/version_text.h"
#include "note_names.h"
#include "piano_roll.h"
#include "demo_render.h"
#include "demo_scene_starts.h"
#include "song_files.h"
#include "song_fmt.h"
#include "song_text.h"
#include "song_timing.h"

namespace {

using namespace hollomer;

// Runs one command per invocation: main splits the options from the words, run picks the handler
// by name and word count, and the handler's return value becomes the exit status. Handlers pass a
// SongSource between the loading, timing, compiling and drawing code. Failures travel up as
// exceptions to main, which prints them and exits with 1, while command line mistakes return 2
// directly. Messages go to stderr, so a command that writes its result to standard output keeps
// that stream free of them.
constexpr const char* usage =
    "usage: hollomer-song COMMAND ...\n"
    "  compile SONG.song OUT.FMT    song source to the demo's format\n"
    "  decompile IN.FMT OUT.song    the reverse (checks the round trip)\n"
    "  wav IN OUT.wav [MASK]        the FM chip's sound, one pass of the song\n"
    "                               (MASK: hex, the channels kept; default FF)\n"
    "  midi IN OUT.mid [OUT.wav]    the MPU-401's bytes as a Standard MIDI File, and\n"
    "                               the General MIDI synth's sound\n"
    "  roll IN PREFIX               piano rolls PREFIX-all.png, PREFIX-chN.png, with\n"
    "                               the scene starts of a -noconfig -vsync3 run\n"
    "  times IN                     when each order entry starts\n"
    "  --help, --version            show this help or the version\n"
    "IN is a .song source or an FMT file. OUT.FMT and OUT.song may be - (standard\n"
    "output).\n"
    "  --frame-log=FILE             roll: the scene starts from this frame log\n"
    "                               (hollomer --frame-log)\n"
    "  --archive=FILE               roll: the scene starts of a run of this archive\n"
    "                               (hollomer --archive)\n";

// 2 with the usage after a mistake in the command line.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "hollomer-song: %s\n", what.c_str());
    std::fputs(usage, stderr);
    return 2;
}

// The output is opened before the song is loaded and finished after compile_fmt has returned, so a
// song that fails to load or compile leaves by exception before finish_tool_output is reached.
// Notes above the MIDI range bring a warning and no change of status: the song is still written
// and the result is 0.
int compile(const std::string& in, const std::string& out) {
    OutputFile output = open_tool_output(out, StandardOutput::bytes);
    const SongSource song = load_song_file(in);
    // MIDI sends channels 0 and 5 sixteen semitones up: from cell 114 on that is past key 127.
    for (const StoredPattern& p : song.patterns)
        for (size_t r = 0; r < p.cells.size(); ++r)
            for (int c : {0, 5})
                if (p.cells[r][c] >= 114)
                    std::fprintf(stderr, "%s: warning: pattern %d row %zu channel %d: %s is above "
                                         "the MIDI range on this channel\n",
                                 in.c_str(), p.slot, r, c,
                                 cell_token(p.cells[r][c], instrument_key_offset(song.instruments[c])).c_str());
    finish_tool_output(output, compile_fmt(song));
    return 0;
}

// The text is parsed and compiled again before it is handed to the output. If that throws, the
// command fails with the output unfinished; if it merely gives other bytes, a note is printed and
// the text is still written with status 0.
int decompile(const std::string& in, const std::string& out) {
    OutputFile output = open_tool_output(out, StandardOutput::text);
    const std::vector<uint8_t> bytes = read_source_file(in);
    const SongSource song = decompile_fmt(bytes);
    const std::string text = write_song_text(song);
    if (compile_fmt(parse_song_text(text)) != bytes)
        std::fprintf(stderr, "%s: note: the file is not in the compiler's canonical form (explicit "
                             "empty cells, split or overshooting skips, NUL in names or overlaid "
                             "slots); recompiling gives the same song in other bytes\n", in.c_str());
    finish_tool_output(output, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return 0;
}

// The song with every channel outside mask emptied.
SongSource keep_channels(SongSource song, int mask) {
    // Works on its own copy of the song, so the caller's stays whole. Bit c of the mask stands for
    // channel c: 21 hex keeps channels 0 and 5. Cells become 0, the empty value, while rows and
    // order entries stay, so the timing is that of the full song.
    for (StoredPattern& p : song.patterns)
        for (auto& row : p.cells)
            for (int c = 0; c < fmt_channels; ++c)
                if (!(mask >> c & 1)) row[c] = 0;
    return song;
}

// Problems are printed before ok is tested, so they are still seen when the render fails and the
// error is thrown. A render that succeeds with problems returns 1.
int render(const DemoRenderRequest& request) {
    std::string error;
    std::vector<std::string> problems;
    const bool ok = render_with_demo_music(request, error, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "hollomer-song: %s\n", p.c_str());
    if (!ok) throw std::runtime_error(error);
    return problems.empty() ? 0 : 1;
}

int wav(const std::string& in, const std::string& out, int mask) {
    const SongSource song = keep_channels(load_song_file(in), mask);
    DemoRenderRequest request;
    request.fmt = compile_fmt(song);
    request.wav = out;
    // loop_tick reaches past the last row to the point where entry 0 would start again, so the
    // final row gets its full time.
    request.ticks = song_schedule(song).loop_tick;
    return render(request);
}

int midi(const std::string& in, const std::string& out, const std::string& wav_out) {
    const SongSource song = load_song_file(in);
    DemoRenderRequest request;
    request.fmt = compile_fmt(song);
    request.midi = true;
    request.midi_file = out;
    // Without a third name the wav field keeps its default, and just the MIDI file is asked for.
    if (!wav_out.empty()) request.wav = wav_out;
    request.ticks = song_schedule(song).loop_tick;
    return render(request);
}

int times(const std::string& in) {
    const SongSource song = load_song_file(in);
    const SongSchedule schedule = song_schedule(song);
    std::printf("entry slot ticks  start tick  start s\n");
    for (const PlayedRow& row : schedule.rows) {
        // The schedule holds every played row; row 0 marks the start of an order entry, so a slot
        // played twice is listed twice.
        if (row.row != 0) continue;
        const OrderEntry& e = song.order[row.order_pos];
        // A start tick of 129 prints as 7.09 s, from 129 / 18.2065.
        std::printf("%5d %4d %5d %11lld %8.2f\n", row.order_pos, e.slot, e.ticks,
                    static_cast<long long>(row.tick), row.tick / timer_ticks_per_second);
    }
    std::printf("loop %lld ticks, %.2f s\n", static_cast<long long>(schedule.loop_tick),
                schedule.loop_tick / timer_ticks_per_second);
    return 0;
}

// A hex channel mask, 0 to FF.
int channel_mask(const std::string& text) {
    size_t used = 0;
    int mask = -1;
    try {
        // stoi stops at the first character that is not hex and reports how many it took; it
        // throws when there is no number or the number does not fit an int, leaving mask at -1.
        mask = std::stoi(text, &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    // "3G" fails because one of its two characters was used, and "100" because it is 256. Empty
    // text has used equal to its size, 0, so there the -1 is what rejects it.
    if (used != text.size() || mask < 0 || mask > 0xFF)
        throw std::runtime_error("bad channel mask '" + text + "' (hex, 0 to FF)");
    return mask;
}

// A frame log takes precedence over an archive. An unreadable frame log ends the command, since it
// was asked for by name, whereas finding no scene starts through demo_scene_starts gives a message
// and the rolls are drawn without them.
int roll(const std::string& in, const std::string& prefix, const std::optional<std::string>& frame_log,
         const std::optional<std::string>& archive) {
    const SongSource song = load_song_file(in);
    std::vector<SceneStart> scenes;
    if (frame_log) {
        const std::vector<uint8_t> bytes = read_source_file(*frame_log);
        try {
            scenes = scene_starts_from_frame_log({bytes.begin(), bytes.end()});
        } catch (const std::runtime_error& e) {
            // The parser's message is rethrown with the file name in front, because main prints
            // just what the exception carries.
            throw std::runtime_error(*frame_log + ": " + e.what());
        }
    } else {
        std::string error;
        scenes = demo_scene_starts(archive, error);
        if (scenes.empty())
            std::fprintf(stderr, "hollomer-song: no scene starts in the rolls: %s; --frame-log=FILE takes "
                                 "them from a frame log\n", error.c_str());
    }
    // Every roll is checked as an output before the first is drawn.
    std::vector<OutputFile> outputs;
    // -1 stands for the roll of all channels, so the outputs are stored one place up: index 0 is
    // -all.png and channel 3 is at index 4. The drawing loop below must keep the same order and
    // the same c + 1.
    for (int c = -1; c < fmt_channels; ++c)
        outputs.push_back(open_tool_output(prefix + (c < 0 ? "-all.png" : "-ch" + std::to_string(c) + ".png")));
    for (int c = -1; c < fmt_channels; ++c) {
        const RollImage image = draw_piano_roll(song, c, scenes);
        std::string error;
        if (!write_png_rgb24(outputs[static_cast<size_t>(c + 1)], image.width, image.height, image.rgb, error))
            throw std::runtime_error(error);
    }
    return 0;
}

// words holds the command name and then its arguments, with options already taken out. Of the
// handlers, roll alone is given the two optional paths.
struct Command {
    std::vector<std::string> words;
    std::optional<std::string> frame_log;
    std::optional<std::string> archive;
};

// A handler is chosen when both name and word count match, so a known name that gets as far as the
// loop at the end must have the wrong count. A new command needs its name in that list too, or a
// wrong count is reported as an unknown command.
int run(const Command& c) {
    const std::vector<std::string>& args = c.words;
    const size_t n = args.size();
    if (n == 0) return usage_error("no command given");
    const std::string& command = args[0];
    if (command == "compile" && n == 3) return compile(args[1], args[2]);
    if (command == "decompile" && n == 3) return decompile(args[1], args[2]);
    // The mask is parsed while the arguments are evaluated, so a bad one throws before the song is
    // loaded.
    if (command == "wav" && (n == 3 || n == 4)) return wav(args[1], args[2], n == 4 ? channel_mask(args[3]) : 0xFF);
    if (command == "midi" && (n == 3 || n == 4)) return midi(args[1], args[2], n == 4 ? args[3] : "");
    if (command == "roll" && n == 3) return roll(args[1], args[2], c.frame_log, c.archive);
    if (command == "times" && n == 2) return times(args[1]);
    for (const char* known : {"compile", "decompile", "wav", "midi", "roll", "times"})
        if (command == known) return usage_error("wrong number of arguments for '" + command + "'");
    return usage_error("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    Command c;
    bool options_end = false;
    for (const std::string& a : std::vector<std::string>(argv + 1, argv + argc)) {
        // A lone "-" is too short to be an option and stays a word, which lets it name standard
        // output; after "--" everything is a word. The lengths 12 and 10 below are those of the
        // option prefixes, so an option with an empty value falls through to the unknown option
        // error. When an option is repeated, the last value wins.
        if (options_end || a.size() < 2 || a.compare(0, 2, "--") != 0) c.words.push_back(a);
        else if (a == "--") options_end = true;
        else if (a == "--help") return std::fputs(usage, stdout) < 0 ? 1 : 0;
        else if (a == "--version") return std::fputs(version_text("hollomer-song").c_str(), stdout) < 0 ? 1 : 0;
        else if (a.rfind("--frame-log=", 0) == 0 && a.size() > 12) c.frame_log = a.substr(12);
        else if (a.rfind("--archive=", 0) == 0 && a.size() > 10) c.archive = a.substr(10);
        else return usage_error("unknown option '" + a + "'");
    }
    try {
        return run(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollomer-song: %s\n", e.what());
        return 1;
    }
}
