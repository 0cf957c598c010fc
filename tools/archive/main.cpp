// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// hollomer-archive: look inside the demo's archive, take entries out in readable forms, put
// them back, build a new archive, and write review pictures.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_commands.h"
#include "host/version_text.h"

namespace {

using namespace hollomer::tool;

// Turns the command line into one archive operation, then its outcome into output and an exit
// status. run separates options from words, checks the word count and calls the function for the
// command. main owns the notes that commands fill in, so they still reach standard error when an
// exception ends the command early. The status is 0 for success, 1 for a failure and 2 for a
// mistake in the command line.
constexpr const char* usage =
    "usage: hollomer-archive COMMAND ...\n"
    "  list FILE                  name, offset and length of every entry\n"
    "  extract FILE NAME [OUT]    write entry NAME to OUT (default: NAME, its bytes;\n"
    "                             - for standard output)\n"
    "  add FILE [NAME] SRC        add a new entry NAME made from SRC\n"
    "  replace FILE [NAME] SRC    replace entry NAME with one made from SRC\n"
    "  build OUT SRC...           a new archive of the entries made from each SRC\n"
    "  unpack FILE OUTDIR         every entry into OUTDIR as NAME.EXT.FORM, printing\n"
    "                             the paths in the order that build takes them to\n"
    "                             make FILE again\n"
    "  preview FILE OUTDIR        a PNG of every picture, palette, font, screen and\n"
    "                             data entry\n"
    "  --help, --version          show this help or the version\n"
    "Without NAME, SRC is NAME=PATH, or a PATH whose file name is the entry's name,\n"
    "alone or with a form ending (TITLE.PAL.txt, TITLE.GFX.png, HOLLOMER.FMT.song,\n"
    "END.SCR.raw).\n"
    "Readable forms by file ending: .png pictures (indexed or truecolour) and\n"
    "palettes; .txt palettes, the font sheet, text screens, greetings and shapes;\n"
    ".song the song (HOLLOMER.FMT); .raw the entry's bytes as they are (kept, with a\n"
    "warning, even when the demo would refuse them); anything else: the entry's\n"
    "bytes, checked.\n"
    "A picture's colours are matched to its palette entry; one missing there is\n"
    "refused unless (with add, replace and build)\n"
    "  --nearest                  each missing colour becomes the nearest palette\n"
    "                             colour\n"
    "  --with-palette             the PNG's own palette is written into the palette\n"
    "                             entry too\n"
    "A palette entry made from a PNG takes that PNG's palette.\n";

// words[0] is the command and the rest are its operands, in the order given, wherever options
// stood between them.
struct Command {
    std::vector<std::string> words;
    ColourChoice colours = ColourChoice::exact;
};

// Goes to standard error so that the lists on standard output, such as the paths from unpack, can
// be passed on to another command unmixed.
void warn(const std::string& text) { std::fprintf(stderr, "hollomer-archive: %s\n", text.c_str()); }

// Lines on standard output; 1 when they could not be written.
int print_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    // Output may still sit in the buffer, so it is flushed before judging: a full disk may show
    // only then. ferror also catches a write that failed earlier in the loop.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// 2 with the usage after a mistake in the command line.
int usage_error(const std::string& what) {
    warn(what);
    std::fputs(usage, stderr);
    return 2;
}

// Returns the exit status. Exceptions from the commands are left to main, which turns them into a
// message and status 1.
int run(const std::vector<std::string>& arguments, Notes& notes) {
    Command c;
    bool options_end = false;
    for (const std::string& a : arguments) {
        // Only a leading "--" makes an option, so the lone "-" that extract takes for standard
        // output stays a word. After a bare "--" everything is a word, which allows file names
        // that begin with two dashes.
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
    // Each command tests n before it touches its operands. A known command with the wrong count
    // matches none of these branches and falls through to the loop at the end.
    if (command == "list" && n == 2) return print_lines(list_lines(a[1]));
    if (command == "extract" && (n == 3 || n == 4)) {
        // Without OUT the entry's name doubles as the output path.
        extract_entry(a[1], a[2], n == 4 ? a[3] : a[2]);
        return 0;
    }
    if ((command == "add" || command == "replace") && (n == 3 || n == 4)) {
        // Four words give the name and the source separately; with three, source_spec derives both
        // from the single SRC word.
        const auto [name, source] = n == 4 ? std::pair{a[2], a[3]} : source_spec(a[2]);
        add_or_replace_entry(a[1], name, source, c.colours, command == "replace", notes);
        return 0;
    }
    if (command == "build" && n >= 3) {
        build_archive_file(a[1], {a.begin() + 2, a.end()}, c.colours, notes);
        return 0;
    }
    if (command == "unpack" && n == 3) {
        const std::vector<std::string> paths = unpack_archive(a[1], a[2], notes);
        // The notes are shown before the paths. Exchanging them for an empty list keeps main from
        // printing them a second time.
        for (const std::string& note : std::exchange(notes, {})) warn(note);
        return print_lines(paths);
    }
    if (command == "preview" && n == 3) return print_lines(preview_archive(a[1], a[2]));
    // A known command gets here only if its word count was wrong, so the message can say that
    // instead of calling it unknown.
    for (const char* known : {"list", "extract", "add", "replace", "build", "unpack", "preview"})
        if (command == known) return usage_error("wrong number of arguments for '" + command + "'");
    return usage_error("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    // What a command had to say, then what stopped it.
    Notes notes;
    // Stays 1 when run throws, because the assignment below then never happens.
    int status = 1;
    std::string failure;
    try {
        status = run({argv + 1, argv + argc}, notes);
    } catch (const std::exception& e) {
        // The text is copied because the exception object is gone once the handler ends.
        failure = e.what();
    }
    for (const std::string& note : notes) warn(note);
    if (!failure.empty()) warn(failure);
    return status;
}
