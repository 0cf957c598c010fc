// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/conversions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "archive/data_text.h"
#include "archive/entry_formats.h"
#include "archive/font_sheet.h"
#include "archive/palette_text.h"
#include "archive/png_io.h"
#include "song_fmt.h"
#include "song_text.h"
#include "archive/screen_text.h"
#include "common/source_file.h"

namespace hollomer::tool {
namespace {

// Converts archive entries to and from the files people edit. The entry's name gives its kind
// through entry_format and the file's ending gives the form; the two together choose the
// converter. On the way in, entry_from_file reads the source and entry_from_form builds the bytes,
// consulting the archive for the entry being replaced and for a picture's palette, then has
// validate_entry check them. On the way out, entry_form_bytes validates first and converts after,
// except that raw bytes are returned unchecked. The archive itself is not modified here; a changed
// palette is handed back in MadeEntry.
constexpr size_t palette_bytes = 768;

bool ends_with(const std::string& path, std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

std::string as_text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<uint8_t> as_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Palettes as pictures: a 16 x 16 grid of 16-pixel swatches whose colour index is the entry.
IndexedPicture palette_swatches(const std::vector<uint8_t>& palette) {
    IndexedPicture p;
    p.width = p.height = 256;
    p.layout = "palette";
    p.pixels.resize(256 * 256);
    // Pixel x = 40, y = 20 lies in swatch row 1, column 2, and gets index 1 * 16 + 2 = 18.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) p.pixels[static_cast<size_t>(y) * 256 + x] = static_cast<uint8_t>((y / 16) * 16 + x / 16);
    set_picture_palette(p, &palette);
    return p;
}

// Songs go through the song tools' compiler and reverse; their errors become the tool's.
SongSource song_of(const std::vector<uint8_t>& data, const std::string& name) {
    try {
        return decompile_fmt(data);
    } catch (const std::runtime_error& e) {
        throw ToolError(name + ": " + e.what());
    }
}

std::vector<uint8_t> song_bytes_of(const std::string& text, const std::string& path) {
    // Parsing and compiling share the try, so a fault in either is reported under the file's path.
    try {
        return compile_fmt(parse_song_text(text));
    } catch (const std::runtime_error& e) {
        throw ToolError(path + ": " + e.what());
    }
}

std::string unsupported(const std::string& name, const std::string& path) {
    return path + ": " + name + " has no readable form of that kind (use .png for pictures and palettes, "
                               ".txt for palettes, fonts, text screens, greetings and shapes, .song for "
                               "songs, or raw bytes)";
}

}  // namespace

FileForm form_of(const std::string& path) {
    if (ends_with(path, ".png")) return FileForm::png;
    // Both endings give the same form; which parser or writer runs depends on the entry's kind, so
    // a song in a .txt file works too.
    if (ends_with(path, ".txt") || ends_with(path, ".song")) return FileForm::text;
    if (ends_with(path, ".raw")) return FileForm::raw;
    return FileForm::bytes;
}

void validate_entry(const std::string& name, const std::vector<uint8_t>& data) {
    const EntryFormat format = entry_format(name);
    switch (format.kind) {
        case EntryKind::palette:
            if (data.size() != palette_bytes)
                throw ToolError(name + " is " + std::to_string(data.size()) + " bytes, a palette is 768");
            break;
        case EntryKind::image_records:
            // The records are parsed for their errors and then thrown away; greetings, shapes and
            // songs are checked the same way below.
            parse_image_records(entry_payload(format, data, name), name);
            break;
        case EntryKind::word_picture: {
            // Two bytes a pixel, plus the stream header where there is one: FLOOR.GFX needs 2 * 64
            // * 64 + 7 = 8199 bytes, FLAG.GFX 2 * 200 * 104 = 41600.
            const size_t need = 2u * format.width * format.height + (format.streamed ? stream_header_bytes : 0);
            if (data.size() != need)
                throw ToolError(name + " is " + std::to_string(data.size()) + " bytes, it must be " + std::to_string(need));
            break;
        }
        case EntryKind::font: check_font(data, name); break;
        case EntryKind::text_screen:
            if (data.size() != screen_bytes)
                throw ToolError(name + " is " + std::to_string(data.size()) + " bytes, a text screen is 4000");
            break;
        case EntryKind::greetings: greetings_lines(data, name); break;
        case EntryKind::vectors: parse_shapes_bytes(data, name); break;
        case EntryKind::song: song_of(data, name); break;
        // An entry of no known kind has no rules to break and passes as it is.
        case EntryKind::raw: break;
    }
}

MadeEntry entry_from_form(const std::string& name, FileForm form, const std::vector<uint8_t>& bytes,
                          const Archive& archive, ColourChoice colours, const std::string& what) {
    check_entry_name(name);
    const EntryFormat format = entry_format(name);
    const StoredEntry* old = find_entry(archive, name);
    // An empty entry offers no header, sizes or pixels to keep, so it counts as absent.
    const std::vector<uint8_t>* old_data = old && !old->data.empty() ? &old->data : nullptr;
    MadeEntry made;
    if (form == FileForm::raw || form == FileForm::bytes) {
        // Both forms take the bytes unchanged. The .raw form turns a validation failure into a
        // note and returns, while the plain form goes on to the check at the end, which throws.
        made.data = bytes;
        // A .raw file is the entry's bytes as they are, as unpack writes a damaged entry: kept
        // so, with a word when the demo would not take them.
        if (form == FileForm::raw) {
            try {
                validate_entry(name, made.data);
            } catch (const ToolError& e) {
                made.note = "warning: " + what + ": " + e.what() + "; stored as it is";
            }
            return made;
        }
    } else if (form == FileForm::png) {
        const IndexedPicture png = decode_png(bytes, what);
        if (format.kind == EntryKind::palette) {
            made.data = palette_from_png(png, old_data ? *old_data : std::vector<uint8_t>{}, what);
        } else if (is_picture(format.kind)) {
            const StoredEntry* palette = find_entry(archive, format.palette_name);
            const std::vector<uint8_t> old_palette = palette ? palette->data : std::vector<uint8_t>{};
            picture_records(name, png, old_data);   // the size first: a wrong one is no colour matter
            std::vector<uint8_t> old_pixels;
            if (old_data) {
                try {
                    // The old pixels are wanted as indexes, so no palette is passed. An old entry
                    // that does not decode leaves them empty and the colours are fitted without
                    // them.
                    old_pixels = picture_from_entry(name, *old_data, nullptr).pixels;
                } catch (const ToolError&) {
                    old_pixels.clear();
                }
            }
            FittedPicture fitted = fit_picture_colours(png, old_palette, old_pixels, colours, what, format.palette_name);
            made.data = entry_from_picture(name, fitted.picture, old_data);
            // The palette is handed back when fitting gave a non-empty one that differs from the
            // archive's; otherwise the field stays unset and the palette entry is not to change.
            if (fitted.palette != old_palette && !fitted.palette.empty()) made.palette = std::move(fitted.palette);
            made.note = std::move(fitted.note);
        } else {
            throw ToolError(unsupported(name, what));
        }
    } else {
        const std::string text = as_text(bytes);
        switch (format.kind) {
            case EntryKind::palette: made.data = parse_palette_text(text, what); break;
            case EntryKind::font: made.data = parse_font_sheet(text, what); break;
            case EntryKind::text_screen: made.data = parse_screen_text(text, what); break;
            case EntryKind::greetings: made.data = parse_greetings_text(text, what); break;
            case EntryKind::vectors: made.data = parse_shapes_text(text, what); break;
            case EntryKind::song: made.data = song_bytes_of(text, what); break;
            default: throw ToolError(unsupported(name, what));
        }
    }
    // The converted bytes meet the same rules as bytes taken straight from a file, so a result
    // that breaks them is not returned.
    validate_entry(name, made.data);
    return made;
}

std::vector<uint8_t> entry_form_bytes(const Archive& archive, const StoredEntry& entry, FileForm form,
                                      const std::string& what) {
    const EntryFormat format = entry_format(entry.name);
    // This comes before validation so that a damaged entry can still be taken out as its bytes.
    if (form == FileForm::raw || form == FileForm::bytes) return entry.data;
    validate_entry(entry.name, entry.data);
    if (form == FileForm::png) {
        if (format.kind == EntryKind::palette) return indexed_png(palette_swatches(entry.data));
        if (!is_picture(format.kind)) throw ToolError(unsupported(entry.name, what));
        const StoredEntry* palette = find_entry(archive, format.palette_name);
        // Without a palette of exactly 768 bytes the picture is still written, in the grey ramp
        // that set_picture_palette makes for a null palette.
        const bool usable = palette && palette->data.size() == palette_bytes;
        return indexed_png(picture_from_entry(entry.name, entry.data, usable ? &palette->data : nullptr));
    }
    switch (format.kind) {
        case EntryKind::palette: return as_bytes(palette_to_text(entry.data, entry.name));
        case EntryKind::font: return as_bytes(font_to_sheet(entry.data, entry.name));
        case EntryKind::text_screen: return as_bytes(screen_to_text(entry.data, entry.name));
        case EntryKind::greetings: return as_bytes(greetings_to_text(entry.data, entry.name));
        case EntryKind::vectors: return as_bytes(shapes_to_text(entry.data, entry.name));
        case EntryKind::song: return as_bytes(write_song_text(song_of(entry.data, entry.name)));
        default: throw ToolError(unsupported(entry.name, what));
    }
}

MadeEntry entry_from_file(const std::string& name, const std::string& path, const Archive& archive,
                          ColourChoice colours) {
    // entry_from_form checks the name too, but here a bad one is refused before the file is read.
    check_entry_name(name);
    return entry_from_form(name, form_of(path), read_source_file(path), archive, colours, path);
}

}  // namespace hollomer::tool
