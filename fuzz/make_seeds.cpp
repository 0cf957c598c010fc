// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Seed corpora for the harnesses, made at build time: the built archive whole and entry by
// entry, each entry's readable forms, and small hand-made cases (empty and one-entry
// archives, the shortest of each entry).
//
//   make_seeds ARCHIVE OUTDIR     writes OUTDIR/<harness>/<seed>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/conversions.h"
#include "form_targets.h"

namespace {

using namespace hollomer::tool;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path out_dir;

void seed(const std::string& harness, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_dir / harness);
    std::ofstream(out_dir / harness / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes with_prefix(uint8_t first, Bytes rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

Bytes file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        const Bytes whole = read_file(argv[1]);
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

        // The tool's forms: each target's entry written out in its form, and its bytes.
        const auto count = static_cast<uint8_t>(hollomer::fuzz::form_target_count);
        const auto& targets = hollomer::fuzz::form_targets;
        const fs::path scratch = out_dir / "form-scratch";
        fs::create_directories(scratch);
        for (uint8_t t = 0; t < count; ++t) {
            const StoredEntry* e = find_entry(archive, targets[t].entry);
            if (!e) continue;
            const fs::path form = scratch / (std::string("form") + targets[t].ending);
            entry_to_file(archive, *e, form.string());
            const std::string name = std::string(targets[t].entry) + targets[t].ending;
            seed("tool_forms", "from-" + name, with_prefix(t, file_bytes(form)));
            seed("tool_forms", "to-" + name, with_prefix(static_cast<uint8_t>(t + count), e->data));
        }
        fs::remove_all(scratch);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
}
