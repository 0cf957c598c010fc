// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Seed corpora for the harnesses, made at build time: the built archive whole and entry by
// entry, each entry's readable forms, and small hand-made cases (empty and one-entry
// archives, the shortest of each entry).
//
//   make_seeds ARCHIVE OUTDIR     writes OUTDIR/<harness>/<seed>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_file.h"
#include "archive/conversions.h"
#include "common/source_file.h"
#include "form_targets.h"

namespace {

using namespace hollomer::tool;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set by main from the second argument before the first seed call; seed builds each path from it.
fs::path out_dir;

// Creates the harness directory on demand, so callers need no set-up step. A second seed of the
// same name in the same harness replaces the first.
void seed(const std::string& harness, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_dir / harness);
    std::ofstream(out_dir / harness / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes rest by value, so the caller's buffer is copied and stays unchanged: whole can be prefixed
// eight times in a row.
Bytes with_prefix(uint8_t first, Bytes rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

// A name the archive lacks gives empty bytes, so its seed becomes an empty or prefix-only file and
// the run goes on.
Bytes entry(const Archive& archive, const std::string& name) {
    const StoredEntry* e = find_entry(archive, name);
    return e ? e->data : Bytes{};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_seeds ARCHIVE OUTDIR\n", stderr);
        return 2;
    }
    try {
        const Bytes whole = hollomer::read_source_file(argv[1], hollomer::archive_end_limit);
        const Archive archive = parse_archive(whole, argv[1]);
        out_dir = argv[2];
        fs::remove_all(out_dir);

        // Whole archives: the built one, an empty one, one of a single tiny entry.
        const Bytes empty = serialize_archive({});
        const Bytes tiny = serialize_archive(Archive{{{"TITLE.PAL", Bytes(768, 7), 0}}});
        for (const char* harness : {"archive", "stream"}) {
            seed(harness, "built", whole);
            seed(harness, "empty", empty);
            seed(harness, "tiny", tiny);
        }
        for (uint8_t k = 0; k < 8; ++k) seed("demo", "built-scene" + std::to_string(k), with_prefix(k, whole));
        seed("demo", "built-mpu401", with_prefix(8 + 2, whole));
        seed("demo", "built-config-screen", with_prefix(8 * 4, whole));
        seed("demo", "tiny", with_prefix(0, tiny));

        // Entries, as the harness of their reader takes them.
        seed("font", "built", entry(archive, "DEMOFONT.BMF"));
        seed("font", "one-glyph", {'B', 'M', 'F', 1, 0, 2, 2, 'A', 'A', 1, 2, 3, 4});
        Bytes screens = entry(archive, "CONFIG.SCR");
        const Bytes end = entry(archive, "END.SCR");
        screens.insert(screens.end(), end.begin(), end.end());
        seed("text_screen", "built", screens);
        seed("song", "built-fm", with_prefix(0, entry(archive, "HOLLOMER.FMT")));
        seed("song", "built-midi", with_prefix(1, entry(archive, "HOLLOMER.FMT")));
        seed("shapes", "built", entry(archive, "VECTORS.DAT"));
        seed("shapes", "one-point", {1, 0, 1, 0, 10, 0, 20, 0, 30, 0});
        seed("ball", "built", entry(archive, "BALL.GFX"));
        Bytes floor = entry(archive, "FLOOR.PAL");
        const Bytes texture = entry(archive, "FLOOR.GFX");
        floor.insert(floor.end(), texture.begin(), texture.end());
        seed("floor", "built", floor);
        seed("flag", "built", entry(archive, "FLAG.GFX"));
        seed("greetings", "built", entry(archive, "GREETZ.DAT"));
        seed("greetings", "one-line", with_prefix(1, with_prefix(0, Bytes(28, 'a'))));
        for (const auto& e : archive.entries)
            if (e.name.ends_with(".PAL")) seed("palette", e.name, e.data);
        const std::string kept = "# What hollomer keeps between runs (it writes this file itself).\nvolume=70\n";
        seed("kept_state", "volume", Bytes(kept.begin(), kept.end()));

        // Frame logs for the piano roll: a whole run's scene lines among its retrace lines, and
        // one whose tick count wraps.
        const std::string run_log =
            "scene intro_credits 0 0\n1 13h ea0787f65f73b0013d03b359490e3125211b28ad5c1502ffb1544c0ded4192f5\n"
            "scene space_poem 2368 615\nscene vector_balls 6096 1583\nscene fire_bands 9127 2370\n"
            "scene rotating_floor 9896 2570\nscene plasma_greetings 10297 2674\nscene flag_memorial 11597 3012\n"
            "scene end_screen 12877 3345\n12878 text 4694e9e409ff61d8c666b0b8cd31ed2169ae2e863b16816a76113fe5cb13b76e\n";
        seed("frame_log", "run", Bytes(run_log.begin(), run_log.end()));
        const std::string wrapping = "scene intro_credits 0 65500\nscene space_poem 2368 579\n";
        seed("frame_log", "wrapping", Bytes(wrapping.begin(), wrapping.end()));

        // Command lines, one word a line: the host's options with their values, and the demo's.
        for (const char* line : {
                 "--headless\n-noconfig\n-vsync3\n--keys=down,enter,pgdn@3000,pause@4000,p\n--start=146.9",
                 "--start=plasma_greetings\n--volume=50\n--scaling=fit\n--scale=3\n-sb:240\n/mpu401:300",
                 "--video=a.mp4\n--video-size=640x480\n--video-quality=20\n--screenshot=100:a.png\n?",
                 "--fullscren\n-nosnd\n-vsync5\n--keys=return@x\n--start=-1\n--volume=101"})
            seed("command_line", std::to_string(std::string_view(line).size()), Bytes(line, line + std::strlen(line)));

        // The tool's forms: each target's entry written out in its form, and its bytes.
        const auto count = static_cast<uint8_t>(hollomer::fuzz::form_target_count);
        const auto& targets = hollomer::fuzz::form_targets;
        for (uint8_t t = 0; t < count; ++t) {
            const StoredEntry* e = find_entry(archive, targets[t].entry);
            if (!e) continue;
            const std::string name = std::string(targets[t].entry) + targets[t].ending;
            seed("tool_forms", "from-" + name, with_prefix(t, entry_form_bytes(archive, *e, form_of(name), name)));
            seed("tool_forms", "to-" + name, with_prefix(static_cast<uint8_t>(t + count), e->data));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
}
