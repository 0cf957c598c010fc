// The archive tool's readable forms: any file made into an entry (PNG pictures and palettes,
// text forms, the song text), and any entry written out in its form. Refusals (ToolError) are
// the tool's answer to bad input; anything else escaping is a fault.
#include <filesystem>
#include <fstream>

#include "archive/conversions.h"
#include "fuzz_support.h"

namespace {

struct Target {
    const char* entry;
    const char* ending;
};

constexpr Target targets[] = {
    {"TITLE.GFX", ".png"},    {"FLOOR.GFX", ".png"},    {"FLAG.GFX", ".png"},    {"BALL.GFX", ".png"},
    {"TITLE.PAL", ".png"},    {"TITLE.PAL", ".txt"},    {"DEMOFONT.BMF", ".txt"}, {"CONFIG.SCR", ".txt"},
    {"GREETZ.DAT", ".txt"},   {"VECTORS.DAT", ".txt"},  {"HOLLOMER.FMT", ".song"},
};
constexpr size_t target_count = sizeof targets / sizeof targets[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hollomer;
    using namespace hollomer::tool;
    if (size < 1) return 0;
    const Target& target = targets[data[0] % target_count];
    const bool to_entry = (data[0] / target_count) % 2 == 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const std::string path = fuzz::scratch_directory() + "/form" + target.ending;
    try {
        if (to_entry) {
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            entry_from_file(target.entry, path, nullptr);
        } else {
            // A picture's PNG takes its colours from the archive's palette of the same name.
            Archive archive;
            archive.entries.push_back({target.entry, bytes, 0});
            const std::string name = target.entry;
            if (name.ends_with(".GFX"))
                archive.entries.push_back({name.substr(0, name.find('.')) + ".PAL", std::vector<uint8_t>(768, 21), 0});
            entry_to_file(archive, archive.entries[0], path);
        }
    } catch (const ToolError&) {
    }
    std::filesystem::remove(path);
    return 0;
}
