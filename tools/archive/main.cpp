// hollomer-archive: look inside the demo's archive, take entries out in readable forms, put
// them back, build a new archive, and write review pictures.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/conversions.h"
#include "archive/preview.h"

namespace {

using namespace hollomer::tool;

constexpr const char* usage =
    "usage: hollomer-archive COMMAND ...\n"
    "  list FILE                  name, offset and length of every entry\n"
    "  extract FILE NAME [OUT]    write entry NAME to OUT (default: NAME, its bytes)\n"
    "  add FILE NAME SRC          add a new entry NAME made from SRC\n"
    "  replace FILE NAME SRC      replace entry NAME with one made from SRC\n"
    "  build OUT SRC...           a new archive; SRC is NAME=PATH, or a PATH named after the\n"
    "                             entry with an optional form ending (TITLE.PAL.txt)\n"
    "  preview FILE OUTDIR        a PNG of every picture, palette, font, screen and data entry\n"
    "Readable forms by file ending: .png pictures (indexed, with the palette) and palettes;\n"
    ".txt palettes, the font sheet, text screens, greetings and shapes; .song the song (HOLLOMER.FMT);\n"
    "anything else: raw bytes.\n"
    "A palette entry made from a picture's PNG takes that picture's palette.\n";

Archive load(const std::string& path) { return parse_archive(read_file(path), path); }

int list(const std::string& file) {
    const Archive archive = load(file);
    for (const auto& e : archive.entries) std::printf("%-12s %10u %10zu\n", e.name.c_str(), e.offset, e.data.size());
    return 0;
}

int extract(const std::string& file, const std::string& name, const std::string& out) {
    const Archive archive = load(file);
    const StoredEntry* entry = find_entry(archive, name);
    if (!entry) throw ToolError(file + ": no entry named " + name);
    entry_to_file(archive, *entry, out);
    return 0;
}

int add_or_replace(const std::string& file, const std::string& name, const std::string& source, bool replace) {
    check_entry_name(name);
    Archive archive = load(file);
    StoredEntry* existing = find_entry(archive, name);
    if (replace && !existing) throw ToolError(file + ": no entry named " + name + " to replace");
    if (!replace && existing) throw ToolError(file + ": already holds " + name + " (use replace)");
    std::vector<uint8_t> data = entry_from_file(name, source, existing ? &existing->data : nullptr);
    if (existing) existing->data = std::move(data);
    else archive.entries.push_back({name, std::move(data), 0});
    write_file_atomically(file, serialize_archive(archive));
    return 0;
}

// NAME=PATH, or PATH whose file name is the entry name with an optional ".png"/".txt".
std::pair<std::string, std::string> source_spec(const std::string& spec) {
    if (const size_t eq = spec.find('='); eq != std::string::npos) return {spec.substr(0, eq), spec.substr(eq + 1)};
    std::string name = std::filesystem::path(spec).filename().string();
    if (form_of(name) != FileForm::raw) name.resize(name.size() - 4);
    return {name, spec};
}

int build(const std::string& out, const std::vector<std::string>& sources) {
    Archive archive;
    for (const auto& spec : sources) {
        auto [name, path] = source_spec(spec);
        check_entry_name(name);
        if (find_entry(archive, name)) throw ToolError(spec + ": " + name + " is given twice");
        archive.entries.push_back({name, entry_from_file(name, path, nullptr), 0});
    }
    write_file_atomically(out, serialize_archive(archive));
    return 0;
}

int preview(const std::string& file, const std::string& outdir) {
    for (const auto& name : write_previews(load(file), outdir)) std::printf("%s\n", name.c_str());
    return 0;
}

int run(const std::vector<std::string>& a) {
    const size_t n = a.size();
    if (n >= 1 && (a[0] == "-h" || a[0] == "--help" || a[0] == "help")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (n == 2 && a[0] == "list") return list(a[1]);
    if ((n == 3 || n == 4) && a[0] == "extract") return extract(a[1], a[2], n == 4 ? a[3] : a[2]);
    if (n == 4 && a[0] == "add") return add_or_replace(a[1], a[2], a[3], false);
    if (n == 4 && a[0] == "replace") return add_or_replace(a[1], a[2], a[3], true);
    if (n >= 2 && a[0] == "build") return build(a[1], {a.begin() + 2, a.end()});
    if (n == 3 && a[0] == "preview") return preview(a[1], a[2]);
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollomer-archive: %s\n", e.what());
        return 1;
    }
}
