// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// hollomer-assetgen OUTDIR: writes the generated entries of the archive, one file per entry
// named as the entry, for hollomer-archive to pack.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/tool_output.h"
#include "assetgen/assetgen.h"

int main(int argc, char** argv) {
    using namespace hollomer::assetgen;
    if (argc != 2) {
        std::fputs("usage: hollomer-assetgen OUTDIR\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out);
        const std::pair<const char*, Bytes (*)()> entries[] = {
            {"TITLE.GFX", title_picture}, {"BINARY.GFX", binary_digits}, {"BALL.GFX", ball_picture},
            {"BALL.PAL", ball_palette},   {"VECTORS.DAT", ball_shapes},  {"FLOOR.GFX", floor_texture},
            {"FLOOR.PAL", floor_palette}, {"FLAG.GFX", flag_picture},    {"FLAG.PAL", flag_palette},
        };
        std::vector<hollomer::NamedFile> files;
        for (const auto& [name, make] : entries) files.push_back({(out / name).string(), make()});
        hollomer::write_tool_outputs(files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollomer-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
