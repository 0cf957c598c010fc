// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/entry_formats.h"

#include <algorithm>
#include <sstream>

namespace hollomer::tool {
namespace {

// Derives an entry's format from its name and converts picture entries between their stored bytes
// and one indexed picture. entry_format is the starting point: it says whether a 7-byte header
// precedes the payload, whether the pixels are 16-bit words or image records, and which palette
// belongs to the picture. On the way out entry_payload strips the header and the records are laid
// side by side. On the way in picture_records settles the record sizes, the picture is cut at
// those widths and wrap_payload puts a header back. Damaged or mismatched data throws ToolError.
std::string extension_of(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string base_of(std::string_view name) {
    return std::string(name.substr(0, name.rfind('.')));
}

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Names are matched case-sensitively, in upper case; a name that fits no branch keeps
// EntryFormat's defaults.
EntryFormat entry_format(std::string_view name) {
    EntryFormat f;
    const std::string ext = extension_of(name);
    // The two word pictures also end in GFX, so they must be tested before the general GFX branch,
    // which would take them for image records.
    if (name == "FLOOR.GFX") {
        f = {EntryKind::word_picture, true, 64, 64, "FLOOR.PAL"};
    } else if (name == "FLAG.GFX") {
        f = {EntryKind::word_picture, false, 200, 104, "FLAG.PAL"};
    } else if (ext == "GFX") {
        // By the general rule BALL.GFX gets the palette BALL.PAL. Apart from the title no size is
        // set, which leaves the record sizes to the old entry or the picture.
        f.kind = EntryKind::image_records;
        f.streamed = true;
        // The title is a full-screen record.
        if (name == "TITLE.GFX") f.width = 320, f.height = 200;
        // The binary digits are drawn over the title with its palette.
        f.palette_name = name == "BINARY.GFX" ? "TITLE.PAL" : base_of(name) + ".PAL";
    } else if (ext == "PAL") {
        f.kind = EntryKind::palette;
    } else if (ext == "BMF") {
        f.kind = EntryKind::font;
    } else if (ext == "SCR") {
        f.kind = EntryKind::text_screen;
    } else if (name == "GREETZ.DAT") {
        f.kind = EntryKind::greetings;
    } else if (name == "VECTORS.DAT") {
        f.kind = EntryKind::vectors;
    } else if (ext == "FMT") {
        f.kind = EntryKind::song;
    }
    return f;
}

// Users are entry names or plain descriptions, so not all of them can be looked up in an archive.
// A palette that is not in the table gives an empty list.
std::vector<std::string> palette_users(std::string_view palette) {
    struct Use {
        std::string_view palette;
        std::vector<std::string> users;
    };
    static const std::vector<Use> uses = {
        {"TITLE.PAL", {"TITLE.GFX", "BINARY.GFX", "the credit lines", "the fire bands"}},
        {"SPACE.PAL", {"the poem's text"}},
        {"BALL.PAL", {"BALL.GFX"}},
        {"FLOOR.PAL", {"FLOOR.GFX"}},
        {"PLASMA.PAL", {"the plasma", "the greetings"}},
        {"FLAG.PAL", {"FLAG.GFX", "the memorial's text"}},
    };
    for (const Use& u : uses)
        if (u.palette == palette) return u.users;
    return {};
}

bool is_picture(EntryKind kind) { return kind == EntryKind::image_records || kind == EntryKind::word_picture; }

std::vector<uint8_t> entry_payload(const EntryFormat& format, const std::vector<uint8_t>& data,
                                   const std::string& name) {
    if (!format.streamed) return data;
    if (data.size() < stream_header_bytes)
        throw ToolError(name + " is truncated: a streamed entry needs its 7-byte header");
    return {data.begin() + stream_header_bytes, data.end()};
}

std::vector<uint8_t> wrap_payload(const EntryFormat& format, std::vector<uint8_t> payload,
                                  const std::vector<uint8_t>* old_data) {
    if (!format.streamed) return payload;
    // A new streamed entry gets a header of 7 zero bytes; one that replaces an entry takes over
    // the old 7 bytes unchanged, so a header of its own survives the edit.
    std::vector<uint8_t> out(stream_header_bytes, 0);
    if (old_data && old_data->size() >= stream_header_bytes)
        std::copy_n(old_data->begin(), stream_header_bytes, out.begin());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<ImageRecord> parse_image_records(const std::vector<uint8_t>& payload, const std::string& name) {
    std::vector<ImageRecord> records;
    size_t at = 0;
    // Records follow one another without a count, so the end of the payload ends the list and has
    // to fall exactly on the end of a record.
    while (at < payload.size()) {
        if (payload.size() - at < 4)
            throw ToolError(name + " is truncated: " + std::to_string(payload.size() - at) +
                            " bytes left where an image record header should be");
        // The first word is the width times 8: a 5x8 record starts 28 00 08 00 in hex, its word 40
        // giving 5 pixels, and takes 4 + 40 = 44 bytes.
        const int width_word = payload[at] | payload[at + 1] << 8;
        const int height = payload[at + 2] | payload[at + 3] << 8;
        if (width_word % 8 != 0 || width_word == 0 || height == 0)
            throw ToolError(name + ": image record at byte " + std::to_string(at) + " has width word " +
                            std::to_string(width_word) + " and height " + std::to_string(height));
        const size_t size = static_cast<size_t>(width_word / 8) * height;
        // At least 4 bytes are known to be left, so the subtraction cannot wrap.
        if (payload.size() - at - 4 < size)
            throw ToolError(name + " is truncated: image record at byte " + std::to_string(at) +
                            " needs " + std::to_string(size) + " pixel bytes");
        ImageRecord r;
        r.width = width_word / 8;
        r.height = height;
        r.pixels.assign(payload.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        payload.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
        records.push_back(std::move(r));
        at += 4 + size;
    }
    if (records.empty()) throw ToolError(name + " holds no image record");
    return records;
}

// The inverse of parse_image_records for one record. The width must be at most 8191, which
// entry_from_picture checks, and pixels must hold width * height bytes.
std::vector<uint8_t> image_record_bytes(const ImageRecord& record) {
    std::vector<uint8_t> out;
    put16(out, record.width * 8);
    put16(out, record.height);
    out.insert(out.end(), record.pixels.begin(), record.pixels.end());
    return out;
}

// Without a palette of at least 768 bytes colour i becomes the grey (i, i, i), so index 200 shows
// as 200, 200, 200 and the picture can still be viewed.
void set_picture_palette(IndexedPicture& picture, const std::vector<uint8_t>* palette) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            picture.palette_rgb8[3 * i + c] = palette && palette->size() >= 768
                                                  ? widen_6_to_8((*palette)[3 * i + c])
                                                  : static_cast<uint8_t>(i);
}

IndexedPicture picture_from_entry(const std::string& name, const std::vector<uint8_t>& data,
                                  const std::vector<uint8_t>* palette) {
    const EntryFormat format = entry_format(name);
    const std::vector<uint8_t> payload = entry_payload(format, data, name);
    IndexedPicture picture;
    set_picture_palette(picture, palette);
    if (format.kind == EntryKind::word_picture) {
        const size_t count = static_cast<size_t>(format.width) * format.height;
        if (payload.size() < 2 * count)
            throw ToolError(name + " is truncated: " + std::to_string(payload.size()) + " bytes of " +
                            std::to_string(2 * count));
        if (payload.size() > 2 * count)
            throw ToolError(name + " holds " + std::to_string(payload.size() - 2 * count) +
                            " bytes more than its " + std::to_string(format.width) + "x" +
                            std::to_string(format.height) + " words");
        picture.width = format.width;
        picture.height = format.height;
        picture.pixels.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // The word is read in full so that a value above 255 is reported and not silently cut
            // to its low byte.
            const int word = payload[2 * i] | payload[2 * i + 1] << 8;
            if (word > 255)
                throw ToolError(name + ": word " + std::to_string(i) + " is " + std::to_string(word) +
                                ", above the 255 a picture index can hold");
            picture.pixels[i] = static_cast<uint8_t>(word);
        }
        return picture;
    }
    if (format.kind != EntryKind::image_records) throw ToolError(name + " is not a picture entry");
    const std::vector<ImageRecord> records = parse_image_records(payload, name);
    std::ostringstream layout;
    layout << "records";
    for (const auto& r : records) {
        // Records stand side by side from left to right: 5x8 and 3x6 make an 8x8 picture with the
        // layout "records 5x8 3x6".
        picture.width += r.width;
        picture.height = std::max(picture.height, r.height);
        layout << ' ' << r.width << 'x' << r.height;
    }
    picture.layout = layout.str();
    // Filled with index 0 first, because the copies below leave the area under a shorter record
    // untouched.
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    int left = 0;
    for (const auto& r : records) {
        for (int y = 0; y < r.height; ++y)
            std::copy_n(&r.pixels[static_cast<size_t>(y) * r.width], r.width,
                        &picture.pixels[static_cast<size_t>(y) * picture.width + left]);
        left += r.width;
    }
    return picture;
}

std::vector<std::pair<int, int>> picture_records(const std::string& name, const IndexedPicture& picture,
                                                 const std::vector<uint8_t>* old_data) {
    const EntryFormat format = entry_format(name);
    if (!is_picture(format.kind)) throw ToolError(name + " is not a picture entry");
    // Record sizes: those of the entry being replaced (the demo reads it at that size), else the
    // entry's fixed size, else the picture's layout chunk ("records 5x8 5x8"), else one record
    // of the whole picture.
    std::vector<std::pair<int, int>> sizes;
    if (old_data && format.kind == EntryKind::image_records) {
        try {
            for (const ImageRecord& r : parse_image_records(entry_payload(format, *old_data, name), name))
                sizes.emplace_back(r.width, r.height);
        } catch (const ToolError&) {
            sizes.clear();   // a damaged entry is replaced as if it were new
        }
    }
    // The name fixes a size for TITLE.GFX and the word pictures; a readable title already in the
    // archive has given its own record sizes above.
    if (sizes.empty() && format.width) sizes.emplace_back(format.width, format.height);
    if (sizes.empty()) {
        std::istringstream layout(picture.layout);
        std::string word;
        // A layout that starts with another word, such as the "palette" of a swatch picture, is
        // passed over.
        if (layout >> word && word == "records") {
            while (layout >> word) {
                int w = 0, h = 0;
                char x = 0;
                // "5x8" reads as 5, the letter x and 8; a zero or negative side is refused.
                std::istringstream size(word);
                if (!(size >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0)
                    throw ToolError(name + ": bad record size \"" + word + "\" in the picture's layout");
                sizes.emplace_back(w, h);
            }
        }
    }
    if (sizes.empty()) sizes.emplace_back(picture.width, picture.height);
    // Widths add up and the tallest record sets the height, matching how picture_from_entry joins
    // them; 5x8 and 3x6 demand exactly 8x8.
    int need_width = 0, need_height = 0;
    for (auto [w, h] : sizes) {
        need_width += w;
        need_height = std::max(need_height, h);
    }
    if (picture.width != need_width || picture.height != need_height)
        throw ToolError(name + " must be " + std::to_string(need_width) + "x" + std::to_string(need_height) +
                        ", the picture is " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
    return sizes;
}

std::vector<uint8_t> entry_from_picture(const std::string& name, const IndexedPicture& picture,
                                        const std::vector<uint8_t>* old_data) {
    const EntryFormat format = entry_format(name);
    const std::vector<std::pair<int, int>> sizes = picture_records(name, picture, old_data);
    std::vector<uint8_t> payload;
    if (format.kind == EntryKind::word_picture) {
        // Each index becomes a word with a zero high byte, in row order, the reverse of the loop
        // in picture_from_entry.
        for (uint8_t p : picture.pixels) put16(payload, p);
        return wrap_payload(format, std::move(payload), old_data);
    }
    int left = 0;
    for (auto [w, h] : sizes) {
        if (left + w > picture.width || h > picture.height)
            throw ToolError(name + ": the picture's layout does not fit its " + std::to_string(picture.width) +
                            "x" + std::to_string(picture.height) + " pixels");
        // The width is stored times 8 in 16 bits: 8191 gives 65528, but 8192 would give 65536 and
        // be written as 0.
        if (w * 8 > 0xFFFF) throw ToolError(name + ": a record is wider than 8191 pixels");
        ImageRecord r{w, h, {}};
        // Just the top h rows are read, so whatever the picture shows under a shorter record is
        // dropped.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) r.pixels.push_back(picture.pixels[static_cast<size_t>(y) * picture.width + left + x]);
        const auto bytes = image_record_bytes(r);
        payload.insert(payload.end(), bytes.begin(), bytes.end());
        left += w;
    }
    return wrap_payload(format, std::move(payload), old_data);
}

}  // namespace hollomer::tool
