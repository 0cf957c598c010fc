// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each archive entry holds, judged by its name, and the picture forms of the entries that
// hold pictures.
//
//   *.PAL          768-byte palette, 6-bit components
//   FLOOR.GFX      streamed (7-byte header), 64 x 64 little-endian 16-bit colour indices
//   FLAG.GFX       not streamed, 200 x 104 little-endian 16-bit colour indices
//   other *.GFX    streamed, one or more image records (width word = pixels x 8, height word)
//   *.BMF          bitmap font;  *.SCR  80 x 25 text screen;  GREETZ.DAT  greetings lines;
//   VECTORS.DAT    ball shapes;  anything else is kept as raw bytes
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/archive_file.h"
#include "archive/png_io.h"

namespace hollomer::tool {

enum class EntryKind { palette, image_records, word_picture, font, text_screen, greetings, vectors, song, raw };

struct EntryFormat {
    EntryKind kind = EntryKind::raw;
    bool streamed = false;          // the payload sits behind a 7-byte header
    int width = 0, height = 0;      // word pictures, and the image records of a known size
    std::string palette_name;       // pictures: the palette they are shown with
};

inline constexpr size_t stream_header_bytes = 7;

EntryFormat entry_format(std::string_view name);
bool is_picture(EntryKind kind);

// What the demo colours with a palette entry: picture entries and scenes, for warnings.
std::vector<std::string> palette_users(std::string_view palette);

// The entry's payload (streamed entries without their header) and back. wrap_payload keeps the
// old header when there is one, else writes seven zero bytes.
std::vector<uint8_t> entry_payload(const EntryFormat& format, const std::vector<uint8_t>& data,
                                   const std::string& name);
std::vector<uint8_t> wrap_payload(const EntryFormat& format, std::vector<uint8_t> payload,
                                  const std::vector<uint8_t>* old_data);

// A picture entry as an indexed picture, shown with palette (768 bytes, 6-bit) when given, else
// grey. Several image records stand side by side; the layout chunk records their sizes.
IndexedPicture picture_from_entry(const std::string& name, const std::vector<uint8_t>& data,
                                  const std::vector<uint8_t>* palette);
// The record sizes a picture for entry name is stored in; throws ToolError, naming the size the
// entry needs, when the picture is not that size.
std::vector<std::pair<int, int>> picture_records(const std::string& name, const IndexedPicture& picture,
                                                 const std::vector<uint8_t>* old_data);
// The entry bytes for an indexed picture (header included for streamed entries). A picture
// replacing old_data keeps its record sizes; one of another size is refused.
std::vector<uint8_t> entry_from_picture(const std::string& name, const IndexedPicture& picture,
                                        const std::vector<uint8_t>* old_data);

// The picture's 8-bit palette from 6-bit palette entry bytes (grey without them).
void set_picture_palette(IndexedPicture& picture, const std::vector<uint8_t>* palette);

// Image records: parse a payload into (width, height, pixels) records; throws ToolError when a
// record is truncated or its width word is not a multiple of 8.
struct ImageRecord {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
std::vector<ImageRecord> parse_image_records(const std::vector<uint8_t>& payload, const std::string& name);
std::vector<uint8_t> image_record_bytes(const ImageRecord& record);

}  // namespace hollomer::tool
