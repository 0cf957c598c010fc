// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// hollomer-archive: look inside the demo's archive, take entries out in readable forms, put
// them back, build a new archive, and write review pictures.
#include <cctype>
#include <cstdio>
#include <system_error>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/conversions.h"
#include "archive/entry_formats.h"
#include "archive/preview.h"
#include "host/version_text.h"

namespace {

using namespace hollomer::tool;

constexpr const char* usage =
    "usage: hollomer-archive COMMAND ...\n"
    "  list FILE                  name, offset and length of every entry\n"
    "  extract FILE NAME [OUT]    write entry NAME to OUT (default: NAME, its bytes)\n"
    "  add FILE [NAME] SRC        add a new entry NAME made from SRC\n"
    "  replace FILE [NAME] SRC    replace entry NAME with one made from SRC\n"
    "  build OUT SRC...           a new archive of the entries made from each SRC\n"
    "  unpack FILE OUTDIR         every entry into OUTDIR as NAME.EXT.FORM, printing the paths\n"
    "                             in the order that build takes them to make FILE again\n"
    "  preview FILE OUTDIR        a PNG of every picture, palette, font, screen and data entry\n"
    "  --help, --version          show this help or the version\n"
    "Without NAME, SRC is NAME=PATH, or a PATH whose file name is the entry's name, alone or\n"
    "with a form ending (TITLE.PAL.txt, TITLE.GFX.png, HOLLOMER.FMT.song, END.SCR.raw).\n"
    "Readable forms by file ending: .png pictures (indexed or truecolour) and palettes;\n"
    ".txt palettes, the font sheet, text screens, greetings and shapes; .song the song (HOLLOMER.FMT);\n"
    ".raw or anything else: the entry's bytes.\n"
    "A picture's colours are matched to its palette entry; one missing there is refused unless\n"
    "  --nearest                  each missing colour becomes the nearest palette colour\n"
    "  --with-palette             the PNG's own palette is written into the palette entry too\n"
    "(add, replace and build). A palette entry made from a PNG takes that PNG's palette.\n";

constexpr const char* form_endings[] = {".png", ".txt", ".song", ".raw"};

struct Command {
    std::vector<std::string> words;
    ColourChoice colours = ColourChoice::exact;
};

Archive load(const std::string& path) { return parse_archive(read_file(path), path); }

void warn(const std::string& text) { std::fprintf(stderr, "hollomer-archive: %s\n", text.c_str()); }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

// A changed palette changes everything the demo colours with it: say so.
void warn_about_palette(const std::string& palette, const std::string& through) {
    std::vector<std::string> others;
    for (const std::string& user : palette_users(palette))
        if (user != through) others.push_back(user);
    if (!others.empty()) warn("warning: " + palette + " changed; it colours " + joined(others) + " too");
}

// Puts a made entry (and the palette it brings along) into archive.
void store(Archive& archive, const std::string& name, MadeEntry made) {
    if (!made.note.empty()) warn(made.note);
    if (made.palette) {
        const std::string palette_name = entry_format(name).palette_name;
        if (StoredEntry* p = find_entry(archive, palette_name)) p->data = *made.palette;
        else archive.entries.push_back({palette_name, *made.palette, 0});
        warn_about_palette(palette_name, name);
    }
    StoredEntry* existing = find_entry(archive, name);
    if (existing && !existing->data.empty() && entry_format(name).kind == EntryKind::palette &&
        existing->data != made.data)
        warn_about_palette(name, "");
    if (existing) existing->data = std::move(made.data);
    else archive.entries.push_back({name, std::move(made.data), 0});
}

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

// The readable form an entry is unpacked in: its file ending.
std::string unpacked_ending(const std::string& name) {
    switch (entry_format(name).kind) {
        case EntryKind::image_records:
        case EntryKind::word_picture: return ".png";
        case EntryKind::song: return ".song";
        case EntryKind::raw: return ".raw";
        default: return ".txt";
    }
}

// Every entry into outdir as NAME.EXT.FORM, its paths printed in directory order, so that
// `build` makes the same archive again from them. An entry whose readable form would not give
// its bytes back as `build` reads it (damaged, or with a header or colours of its own) is
// written as its bytes instead, with a line that says so.
int unpack(const std::string& file, const std::string& outdir) {
    const Archive archive = load(file);
    for (size_t i = 0; i < archive.entries.size(); ++i) {
        const std::string& name = archive.entries[i].name;
        try {
            check_entry_name(name);
        } catch (const ToolError& e) {
            throw ToolError(file + ": " + e.what() + ", which cannot be a file name");
        }
        for (size_t j = 0; j < i; ++j)
            if (archive.entries[j].name == name)
                throw ToolError(file + ": holds " + name + " twice (only the first is ever read)");
    }
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (error) throw ToolError(outdir + ": cannot make the folder (" + error.message() + ")");
    for (const StoredEntry& entry : archive.entries) {
        const std::string base = (std::filesystem::path(outdir) / entry.name).string();
        std::string path = base + unpacked_ending(entry.name);
        if (!path.ends_with(".raw")) {
            std::string why;
            try {
                entry_to_file(archive, entry, path);
                // What build knows when it makes the entry: the others, this one not yet.
                Archive others = archive;
                std::erase_if(others.entries, [&](const StoredEntry& e) { return e.name == entry.name; });
                if (entry_from_file(entry.name, path, others).data != entry.data) why = "would not give the same bytes back";
            } catch (const ToolError& e) {
                why = e.what();
            }
            if (!why.empty()) {
                std::filesystem::remove(path, error);
                warn(entry.name + ": unpacked as its bytes (" + why + ")");
                path = base + ".raw";
            }
        }
        if (path.ends_with(".raw")) write_file_atomically(path, entry.data);
        std::printf("%s\n", path.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int add_or_replace(const std::string& file, const std::string& name, const std::string& source,
                   ColourChoice colours, bool replace) {
    check_entry_name(name);
    Archive archive = load(file);
    const bool exists = find_entry(archive, name) != nullptr;
    if (replace && !exists) throw ToolError(file + ": no entry named " + name + " to replace");
    if (!replace && exists) throw ToolError(file + ": already holds " + name + " (use replace)");
    store(archive, name, entry_from_file(name, source, archive, colours));
    write_file_atomically(file, serialize_archive(archive));
    return 0;
}

// NAME=PATH, or PATH whose file name is the entry name, alone or with a form ending. The
// name is checked; a PATH whose file name is no entry name says how to give one.
std::pair<std::string, std::string> source_spec(const std::string& spec) {
    if (const size_t eq = spec.find('='); eq != std::string::npos && spec.rfind('/', eq) == std::string::npos) {
        check_entry_name(spec.substr(0, eq));
        return {spec.substr(0, eq), spec.substr(eq + 1)};
    }
    std::string name = std::filesystem::path(spec).filename().string();
    for (const std::string ending : form_endings) {
        if (name.size() <= ending.size()) continue;
        std::string tail = name.substr(name.size() - ending.size());
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ending) {
            name.resize(name.size() - ending.size());
            break;
        }
    }
    try {
        check_entry_name(name);
    } catch (const ToolError&) {
        throw ToolError(spec + ": the file name names no entry; give NAME=PATH, or name the file NAME.EXT " +
                        "or NAME.EXT.FORM (TITLE.GFX.png)");
    }
    return {name, spec};
}

int build(const std::string& out, const std::vector<std::string>& sources, ColourChoice colours) {
    struct Source {
        std::string name, path;
    };
    std::vector<Source> given;
    for (const auto& spec : sources) {
        auto [name, path] = source_spec(spec);
        for (const Source& s : given)
            if (s.name == name) throw ToolError(spec + ": " + name + " is given twice");
        given.push_back({name, path});
    }
    // Pictures last, so that each finds its palette whatever the order; the directory keeps the
    // order given.
    Archive archive;
    for (const Source& s : given) archive.entries.push_back({s.name, {}, 0});
    for (bool pictures : {false, true})
        for (const Source& s : given)
            if (is_picture(entry_format(s.name).kind) == pictures) store(archive, s.name, entry_from_file(s.name, s.path, archive, colours));
    write_file_atomically(out, serialize_archive(archive));
    return 0;
}

int preview(const std::string& file, const std::string& outdir) {
    for (const auto& name : write_previews(load(file), outdir)) std::printf("%s\n", name.c_str());
    return 0;
}

// 2 with the usage after a mistake in the command line.
int usage_error(const std::string& what) {
    warn(what);
    std::fputs(usage, stderr);
    return 2;
}

int run(const std::vector<std::string>& arguments) {
    Command c;
    bool options_end = false;
    for (const std::string& a : arguments) {
        if (options_end || a.size() < 2 || a.compare(0, 2, "--") != 0) c.words.push_back(a);
        else if (a == "--") options_end = true;
        else if (a == "--help") return std::fputs(usage, stdout) < 0 ? 1 : 0;
        else if (a == "--version") return std::fputs(hollomer::version_text("hollomer-archive").c_str(), stdout) < 0 ? 1 : 0;
        else if (a == "--nearest") c.colours = ColourChoice::nearest;
        else if (a == "--with-palette") c.colours = ColourChoice::with_palette;
        else return usage_error("unknown option '" + a + "'");
    }
    const std::vector<std::string>& a = c.words;
    const size_t n = a.size();
    if (n == 0) return usage_error("no command given");
    const std::string& command = a[0];
    if (command == "-h" || command == "help") return std::fputs(usage, stdout) < 0 ? 1 : 0;
    if (command == "list" && n == 2) return list(a[1]);
    if (command == "extract" && (n == 3 || n == 4)) return extract(a[1], a[2], n == 4 ? a[3] : a[2]);
    if ((command == "add" || command == "replace") && (n == 3 || n == 4)) {
        const auto [name, source] = n == 4 ? std::pair{a[2], a[3]} : source_spec(a[2]);
        return add_or_replace(a[1], name, source, c.colours, command == "replace");
    }
    if (command == "build" && n >= 2) return build(a[1], {a.begin() + 2, a.end()}, c.colours);
    if (command == "unpack" && n == 3) return unpack(a[1], a[2]);
    if (command == "preview" && n == 3) return preview(a[1], a[2]);
    for (const char* known : {"list", "extract", "add", "replace", "build", "unpack", "preview"})
        if (command == known) return usage_error("wrong number of arguments for '" + command + "'");
    return usage_error("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        warn(e.what());
        return 1;
    }
}
