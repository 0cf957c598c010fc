// hollomer-song: the composer's tool for the demo's soundtrack.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/capture/png_file.h"
#include "note_names.h"
#include "piano_roll.h"
#include "demo_render.h"
#include "song_files.h"
#include "song_fmt.h"
#include "song_text.h"
#include "song_timing.h"

namespace {

using namespace hollomer;

void usage() {
    std::fputs(
        "usage: hollomer-song compile SONG.song OUT.FMT      song source to the demo's format\n"
        "       hollomer-song decompile IN.FMT OUT.song      the reverse (checks the round trip)\n"
        "       hollomer-song wav IN OUT.wav [MASK]          the FM chip's sound, one pass of the song\n"
        "                                                    (MASK: hex, the channels kept; default FF)\n"
        "       hollomer-song midi IN OUT.mid [OUT.wav]      the MPU-401's bytes as a Standard MIDI File,\n"
        "                                                    and the General MIDI synth's sound\n"
        "       hollomer-song roll IN PREFIX                 piano rolls PREFIX-all.png, PREFIX-chN.png\n"
        "       hollomer-song times IN                       when each order entry starts\n"
        "IN is a .song source or an FMT file.\n",
        stderr);
}

int compile(const std::string& in, const std::string& out) {
    const SongSource song = load_song_file(in);
    // MIDI sends channels 0 and 5 sixteen semitones up: from cell 114 on that is past key 127.
    for (const StoredPattern& p : song.patterns)
        for (size_t r = 0; r < p.cells.size(); ++r)
            for (int c : {0, 5})
                if (p.cells[r][c] >= 114)
                    std::fprintf(stderr, "%s: warning: pattern %d row %zu channel %d: %s is above "
                                         "the MIDI range on this channel\n",
                                 in.c_str(), p.slot, r, c, cell_token(p.cells[r][c]).c_str());
    write_file_bytes(out, compile_fmt(song));
    return 0;
}

int decompile(const std::string& in, const std::string& out) {
    const std::vector<uint8_t> bytes = read_file_bytes(in);
    const SongSource song = decompile_fmt(bytes);
    const std::string text = write_song_text(song);
    if (compile_fmt(parse_song_text(text)) != bytes)
        std::fprintf(stderr, "%s: note: the file is not in the compiler's canonical form (explicit "
                             "empty cells, split or overshooting skips, NUL in names or overlaid "
                             "slots); recompiling gives the same song in other bytes\n", in.c_str());
    const std::vector<uint8_t> out_bytes(text.begin(), text.end());
    write_file_bytes(out, out_bytes);
    return 0;
}

// The song with every channel outside mask emptied.
SongSource keep_channels(SongSource song, int mask) {
    for (StoredPattern& p : song.patterns)
        for (auto& row : p.cells)
            for (int c = 0; c < fmt_channels; ++c)
                if (!(mask >> c & 1)) row[c] = 0;
    return song;
}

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
    request.ticks = song_schedule(song).loop_tick;
    return render(request);
}

int midi(const std::string& in, const std::string& out, const std::string& wav_out) {
    const SongSource song = load_song_file(in);
    DemoRenderRequest request;
    request.fmt = compile_fmt(song);
    request.midi = true;
    request.midi_file = out;
    if (!wav_out.empty()) request.wav = wav_out;
    request.ticks = song_schedule(song).loop_tick;
    return render(request);
}

int times(const std::string& in) {
    const SongSource song = load_song_file(in);
    const SongSchedule schedule = song_schedule(song);
    std::printf("entry slot ticks  start tick  start s\n");
    for (const PlayedRow& row : schedule.rows) {
        if (row.row != 0) continue;
        const OrderEntry& e = song.order[row.order_pos];
        std::printf("%5d %4d %5d %11lld %8.2f\n", row.order_pos, e.slot, e.ticks,
                    static_cast<long long>(row.tick), row.tick / timer_ticks_per_second);
    }
    std::printf("loop %lld ticks, %.2f s\n", static_cast<long long>(schedule.loop_tick),
                schedule.loop_tick / timer_ticks_per_second);
    return 0;
}

int roll(const std::string& in, const std::string& prefix) {
    const SongSource song = load_song_file(in);
    for (int c = -1; c < fmt_channels; ++c) {
        const RollImage image = draw_piano_roll(song, c);
        const std::string path = prefix + (c < 0 ? "-all.png" : "-ch" + std::to_string(c) + ".png");
        std::string error;
        if (!write_png_rgb24(path, image.width, image.height, image.rgb, error))
            throw std::runtime_error(error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "compile") return compile(args[1], args[2]);
        if (args.size() == 3 && args[0] == "decompile") return decompile(args[1], args[2]);
        if ((args.size() == 3 || args.size() == 4) && args[0] == "wav")
            return wav(args[1], args[2], args.size() == 4 ? std::stoi(args[3], nullptr, 16) : 0xFF);
        if ((args.size() == 3 || args.size() == 4) && args[0] == "midi")
            return midi(args[1], args[2], args.size() == 4 ? args[3] : "");
        if (args.size() == 3 && args[0] == "roll") return roll(args[1], args[2]);
        if (args.size() == 2 && args[0] == "times") return times(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollomer-song: %s\n", e.what());
        return 1;
    }
    usage();
    return 2;
}
