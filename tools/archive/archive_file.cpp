// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_file.h"

#include <algorithm>

#include "resources/archive.h"
#include "resources/archive_check.h"
#include "resources/printable_name.h"

namespace hollomer::tool {
namespace {

// Turns the bytes of an archive into entries in memory and back again. The layout is a signature,
// a 16-bit count, 11-byte name records, 3 spare bytes and 8-byte location records, followed by the
// entries' data; numbers are stored low byte first. Reading checks the structure before it indexes
// into the bytes, and writing works out fresh offsets from the entries' sizes and order. Lookups
// by name hand out pointers into the entry list.
constexpr size_t count_offset = 5;
constexpr size_t names_offset = 7;
constexpr size_t name_record_bytes = 11;
constexpr size_t spare_bytes = 3;
constexpr size_t location_record_bytes = 8;
constexpr char signature[5] = {'H', 'M', 'A', 'R', 0x1A};

// The top byte is widened before its shift, because a byte of 0x80 or more moved up 24 bits does
// not fit a signed int.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void check_entry_name(std::string_view name) {
    const size_t dot = name.find('.');
    // Without a dot the later tests are not evaluated, so the subtraction cannot wrap. TITLE.PAL
    // has its dot at 5 and 9 - 5 - 1 = 3 characters after it.
    const bool shape_ok = dot != std::string_view::npos && dot >= 1 && dot <= 8 &&
                          name.size() - dot - 1 <= 3;
    bool chars_ok = true;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i == dot) continue;
        if (c <= ' ' || c >= 0x7F || c == '.' || c == '/' || c == '\\') chars_ok = false;
    }
    if (!shape_ok || !chars_ok)
        throw ToolError("\"" + printable_name(name) + "\" is not an 8.3 entry name (NAME.EXT)");
}

Archive parse_archive(const std::vector<uint8_t>& bytes, const std::string& what) {
    // The indexing below has no bounds checks of its own and relies on this one, so it must stay
    // first.
    if (const std::string fault = archive_structure_fault(bytes, static_cast<int64_t>(bytes.size())); !fault.empty())
        throw ToolError(what + " is damaged: " + fault);
    const auto count = static_cast<int16_t>(bytes[count_offset] | bytes[count_offset + 1] << 8);
    const size_t locations = names_offset + name_record_bytes * static_cast<size_t>(count) + spare_bytes;
    Archive archive;
    for (int k = 0; k < count; ++k) {
        const char* record = reinterpret_cast<const char*>(&bytes[names_offset + name_record_bytes * k]);
        StoredEntry entry;
        entry.name = archive_full_name(std::string_view(record, 8), std::string_view(record + 8, 3));
        entry.offset = get32(bytes, locations + location_record_bytes * k);
        const uint32_t length = get32(bytes, locations + location_record_bytes * k + 4);
        entry.data.assign(bytes.begin() + entry.offset, bytes.begin() + entry.offset + length);
        archive.entries.push_back(std::move(entry));
    }
    return archive;
}

std::vector<uint8_t> archive_directory(const Archive& archive, EntryNames names) {
    if (archive.entries.size() > static_cast<size_t>(archive_max_entries))
        throw ToolError("an archive holds at most " + std::to_string(archive_max_entries) + " entries");
    std::vector<uint8_t> out(std::begin(signature), std::end(signature));
    put16(out, static_cast<int>(archive.entries.size()));
    for (const auto& e : archive.entries) {
        if (names == EntryNames::checked) check_entry_name(e.name);
        // A name without a dot, possible with as_given, becomes all base; resize then pads with
        // spaces or cuts to 8 and 3.
        const size_t dot = std::min(e.name.find('.'), e.name.size());
        std::string base = e.name.substr(0, dot);
        std::string ext = dot < e.name.size() ? e.name.substr(dot + 1) : "";
        base.resize(8, ' ');
        ext.resize(3, ' ');
        out.insert(out.end(), base.begin(), base.end());
        out.insert(out.end(), ext.begin(), ext.end());
    }
    out.insert(out.end(), spare_bytes, 0);
    // Data starts right after the location records: for 2 entries at 7 + 22 + 3 + 16 = 48. The sum
    // is kept in 64 bits so that it cannot wrap before the limit is tested. The offset field of
    // the entries is not used.
    uint64_t offset = out.size() + location_record_bytes * archive.entries.size();
    for (const auto& e : archive.entries) {
        if (offset + e.data.size() > static_cast<uint64_t>(archive_end_limit))
            throw ToolError("the archive would be larger than the demo reads (" + std::to_string(archive_end_limit) +
                            " bytes)");
        put32(out, static_cast<uint32_t>(offset));
        put32(out, static_cast<uint32_t>(e.data.size()));
        offset += e.data.size();
    }
    return out;
}

std::vector<uint8_t> serialize_archive(const Archive& archive, EntryNames names) {
    std::vector<uint8_t> out = archive_directory(archive, names);
    // The data must follow in the order the directory counted it, without gaps, or the stored
    // offsets would be wrong.
    for (const auto& e : archive.entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

// The match is exact and case-sensitive, and of duplicates the first is returned. The pointer
// leads into archive.entries and is lost when that vector reallocates.
const StoredEntry* find_entry(const Archive& archive, std::string_view name) {
    for (const auto& e : archive.entries)
        if (e.name == name) return &e;
    return nullptr;
}

StoredEntry* find_entry(Archive& archive, std::string_view name) {
    for (auto& e : archive.entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace hollomer::tool
