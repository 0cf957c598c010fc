// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_commands.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "archive/conversions.h"
#include "archive/entry_formats.h"
#include "archive/preview.h"
#include "common/source_file.h"
#include "common/tool_output.h"
#include "resources/printable_name.h"

namespace hollomer::tool {
namespace {

// Carries out the archive commands, each from file names to finished output. An existing archive
// is parsed whole by load, changed in memory through store, and written back by write_archive in a
// single commit. A picture may bring its palette along, so storing one entry can change or add a
// second. What stops a command is thrown as ToolError, while warnings and fallbacks go into the
// caller's Notes. Commands that write a folder check the names and convert all entries before they
// make it, so a refused archive leaves no folder behind.
constexpr const char* form_endings[] = {".png", ".txt", ".song", ".raw"};

Archive load(const std::string& path) { return parse_archive(read_source_file(path, archive_end_limit), path); }

// The archive into out: its directory, then each entry's bytes as they are held (no second
// copy of an archive that may be large).
void write_archive(OutputFile& out, const Archive& archive) {
    const std::vector<uint8_t> directory = archive_directory(archive);
    bool written = std::fwrite(directory.data(), 1, directory.size(), out.file()) == directory.size();
    // The first failed write keeps written false, which stops the writes after it. An entry
    // without bytes is passed over, since data() of an empty vector may be null.
    for (const StoredEntry& e : archive.entries)
        written = written && (e.data.empty() || std::fwrite(e.data.data(), 1, e.data.size(), out.file()) == e.data.size());
    std::string error;
    // commit is called after a failed write too and is told of it, so success and failure end at
    // the same place.
    if (!out.commit(written, error)) throw ToolError(error);
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    // Gives "A", "A and B" or "A, B and C"; an empty list gives an empty string.
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

// A changed palette changes everything the demo colours with it: say so.
void warn_about_palette(const std::string& palette, const std::string& through, Notes& notes) {
    std::vector<std::string> others;
    // through is the picture that brought the palette: it was made to match, so it is left out. It
    // is empty when the palette itself was replaced, and then all users are named.
    for (const std::string& user : palette_users(palette))
        if (user != through) others.push_back(user);
    if (!others.empty()) notes.push_back("warning: " + palette + " changed; it colours " + joined(others) + " too");
}

// Puts a made entry (and the palette it brings along) into archive.
void store(Archive& archive, const std::string& name, MadeEntry made, Notes& notes) {
    if (!made.note.empty()) notes.push_back(made.note);
    if (made.palette) {
        const std::string palette_name = entry_format(name).palette_name;
        // Overwrites the palette where it stands, so its place in the directory stays; a palette
        // the archive lacks goes to the end.
        if (StoredEntry* p = find_entry(archive, palette_name)) p->data = *made.palette;
        else archive.entries.push_back({palette_name, *made.palette, 0});
        warn_about_palette(palette_name, name, notes);
    }
    // Looked up after the palette is stored, because push_back above may move the entries and
    // leave an earlier pointer dangling.
    StoredEntry* existing = find_entry(archive, name);
    // An entry that is still empty is one of build_archive_file's placeholders, and filling it
    // changes nobody's colours, so the warning needs old bytes that differ from the new ones.
    if (existing && !existing->data.empty() && entry_format(name).kind == EntryKind::palette &&
        existing->data != made.data)
        warn_about_palette(name, "", notes);
    if (existing) existing->data = std::move(made.data);
    else archive.entries.push_back({name, std::move(made.data), 0});
}

// Entries that become files of their own name: each must be a file name, and only once.
void check_names_for_files(const Archive& archive, const std::string& file) {
    for (size_t i = 0; i < archive.entries.size(); ++i) {
        const std::string& name = archive.entries[i].name;
        // The name error is caught and thrown again to put the archive's path in front, as the
        // name comes from inside the file and not from the command line.
        try {
            check_entry_name(name);
        } catch (const ToolError& e) {
            throw ToolError(file + ": " + e.what() + ", which cannot be a file name");
        }
        // Two entries of one name would be written to the same path, and the later would replace
        // the earlier.
        for (size_t j = 0; j < i; ++j)
            if (archive.entries[j].name == name)
                throw ToolError(file + ": holds " + name + " twice (only the first is ever read)");
    }
}

void make_folder(const std::string& outdir) {
    if (outdir == "-") throw ToolError("-: this command writes a folder of files, not standard output");
    std::error_code error;
    // A folder that already exists is no error, so a command can write into it again; a plain file
    // of that name is.
    std::filesystem::create_directories(outdir, error);
    if (error) throw ToolError(outdir + ": cannot make the folder (" + error.message() + ")");
}

// The readable form an entry is unpacked in: its file ending.
std::string unpacked_ending(const std::string& name) {
    // build_archive_file reads the entry name back by cutting this ending off, so an ending used
    // here must also be in form_endings.
    switch (entry_format(name).kind) {
        case EntryKind::image_records:
        case EntryKind::word_picture: return ".png";
        case EntryKind::song: return ".song";
        case EntryKind::raw: return ".raw";
        default: return ".txt";
    }
}

// Why build would not make entry again from form bytes, knowing what it knows then: the other
// entries (those it has made before), this one not yet. Empty when it would, palette and all.
std::string why_not_the_same(const Archive& archive, const StoredEntry& entry, FileForm form,
                             const std::vector<uint8_t>& bytes, const std::string& path) {
    // Works on a copy without the entry, as its own old bytes must not help to make it again. The
    // copy holds the whole archive, once for each entry tried.
    Archive others = archive;
    std::erase_if(others.entries, [&](const StoredEntry& e) { return e.name == entry.name; });
    const MadeEntry made = entry_from_form(entry.name, form, bytes, others, ColourChoice::exact, path);
    if (made.data != entry.data) return "would not give the same bytes back";
    // store would put this palette into the archive, so it must match the one held there. With
    // none held, a build would gain an entry.
    if (made.palette) {
        const StoredEntry* palette = find_entry(archive, entry_format(entry.name).palette_name);
        if (!palette || palette->data != *made.palette) return "would change its palette";
    }
    return {};
}

}  // namespace

std::vector<std::string> list_lines(const std::string& file) {
    std::vector<std::string> lines;
    // Room for the longest case: two spaces, 10 digits of a 32-bit offset, 20 digits of a 64-bit
    // size and the final NUL, 33 in all.
    char line[64];
    for (const auto& e : load(file).entries) {
        std::snprintf(line, sizeof line, " %10" PRIu32 " %10zu", e.offset, e.data.size());
        std::string name = printable_name(e.name);
        // Pads short names and never cuts long ones, whose numbers move to the right instead.
        if (name.size() < 12) name.resize(12, ' ');
        lines.push_back(name + line);
    }
    return lines;
}

void extract_entry(const std::string& file, const std::string& name, const std::string& out) {
    // The ending of out picks the form, so the same entry can be taken out as a picture, as text
    // or as its bytes.
    const FileForm form = form_of(out);
    OutputFile output = open_tool_output(out, form == FileForm::text ? StandardOutput::text : StandardOutput::bytes);
    const Archive archive = load(file);
    const StoredEntry* entry = find_entry(archive, name);
    if (!entry) throw ToolError(file + ": no entry named " + printable_name(name));
    finish_tool_output(output, entry_form_bytes(archive, *entry, form, out));
}

void add_or_replace_entry(const std::string& file, const std::string& name, const std::string& source,
                          ColourChoice colours, bool replace, Notes& notes) {
    check_entry_name(name);
    // Output and input are the same path, and load reads it on the next line. This relies on the
    // old file staying whole until write_archive commits.
    OutputFile output = open_tool_output(file);
    Archive archive = load(file);
    const bool exists = find_entry(archive, name) != nullptr;
    if (replace && !exists) throw ToolError(file + ": no entry named " + name + " to replace");
    if (!replace && exists) throw ToolError(file + ": already holds " + name + " (use replace)");
    // The entry is made before store touches the archive, so a picture is converted against the
    // palette held so far, and a failed conversion leaves the file as it was.
    store(archive, name, entry_from_file(name, source, archive, colours), notes);
    write_archive(output, archive);
}

std::pair<std::string, std::string> source_spec(const std::string& spec) {
    // An equals sign splits the spec unless a slash comes before it: TITLE.GFX=art/a.png names the
    // entry TITLE.GFX, while art/a=b.png is a plain path.
    if (const size_t eq = spec.find('='); eq != std::string::npos && spec.rfind('/', eq) == std::string::npos) {
        check_entry_name(spec.substr(0, eq));
        return {spec.substr(0, eq), spec.substr(eq + 1)};
    }
    std::string name = std::filesystem::path(spec).filename().string();
    // Cuts off one ending at most, in either case: TITLE.GFX.PNG gives TITLE.GFX. NOTES.TXT
    // therefore gives NOTES, and an entry that is to keep its .TXT needs NOTES.TXT.raw or
    // NAME=PATH. A name that is nothing but an ending is left alone.
    for (const std::string ending : form_endings) {
        if (name.size() <= ending.size()) continue;
        std::string tail = name.substr(name.size() - ending.size());
        // tolower is undefined for negative values, which a plain char above 127 may have.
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

void build_archive_file(const std::string& out, const std::vector<std::string>& sources, ColourChoice colours,
                        Notes& notes) {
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
    OutputFile output = open_tool_output(out);
    // Pictures last, so that each finds its palette whatever the order; the directory keeps the
    // order given.
    Archive archive;
    // Empty placeholders fix the directory order before any file is read; store then fills them in
    // place. A palette that a picture brings and no source names is added after them.
    for (const Source& s : given) archive.entries.push_back({s.name, {}, 0});
    // The first pass makes everything but pictures, palettes included, and the second the
    // pictures.
    for (bool pictures : {false, true})
        for (const Source& s : given)
            if (is_picture(entry_format(s.name).kind) == pictures)
                store(archive, s.name, entry_from_file(s.name, s.path, archive, colours), notes);
    write_archive(output, archive);
}

std::vector<std::string> unpack_archive(const std::string& file, const std::string& outdir, Notes& notes) {
    const Archive archive = load(file);
    check_names_for_files(archive, file);
    std::vector<NamedFile> files;
    for (const StoredEntry& entry : archive.entries) {
        const std::string base = (std::filesystem::path(outdir) / entry.name).string();
        const std::string path = base + unpacked_ending(entry.name);
        const FileForm form = form_of(path);
        // A readable form is used only if it converts back to the same bytes. Otherwise, or if a
        // conversion throws, the reason goes into notes and the entry falls through to its raw
        // bytes, so one damaged entry does not stop the rest.
        if (form != FileForm::raw) {
            std::string why;
            try {
                std::vector<uint8_t> bytes = entry_form_bytes(archive, entry, form, path);
                why = why_not_the_same(archive, entry, form, bytes, path);
                if (why.empty()) {
                    files.push_back({path, std::move(bytes)});
                    continue;
                }
            } catch (const std::runtime_error& e) {
                why = e.what();
            }
            notes.push_back(entry.name + ": unpacked as its bytes (" + why + ")");
        }
        // Reached without a note by entries whose form is raw from the start. The ending is added
        // to the full name, so TITLE.GFX becomes TITLE.GFX.raw and source_spec gets TITLE.GFX
        // back.
        files.push_back({base + ".raw", entry.data});
    }
    make_folder(outdir);
    write_tool_outputs(files);
    // The paths keep the directory's order, so handing them to build_archive_file as they are
    // gives the entries in the same order.
    std::vector<std::string> paths;
    for (const NamedFile& f : files) paths.push_back(f.path);
    return paths;
}

std::vector<std::string> preview_archive(const std::string& file, const std::string& outdir) {
    const Archive archive = load(file);
    check_names_for_files(archive, file);
    std::vector<NamedFile> files = make_previews(archive);
    std::vector<std::string> names;
    for (NamedFile& f : files) {
        // Taken before the folder is put in front, so the caller gets bare names here, unlike the
        // full paths from unpack_archive.
        names.push_back(f.path);
        f.path = (std::filesystem::path(outdir) / f.path).string();
    }
    make_folder(outdir);
    write_tool_outputs(files);
    return names;
}

}  // namespace hollomer::tool
