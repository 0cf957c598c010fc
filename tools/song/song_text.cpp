// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "note_names.h"

namespace hollomer {

namespace {

// Reads the text form of a song and writes it back. parse_song_text cuts each line into words,
// picks the action by the first word, and keeps the current section and instrument as state for
// the lines that follow. Cells are collected as tokens and turned into numbers after the last
// line, when the multipliers of every instrument are known. write_song_text emits the same
// keywords, leaving out what the parser fills in again. Errors from parsing are thrown as a
// ParseError that carries the line number.
struct ParseError : std::runtime_error {
    ParseError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// Quotes stay on the word, so unquote can tell a string from a bare word. The line 'instrument 0
// "a b" # x' gives three words, the last of them "a b" with its quotes.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_quotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_quotes) {
            word.push_back(c);
            if (c == '\\' && i + 1 < line.size()) {
                // Takes the escaped character along unread, so that \" does not end the string;
                // unquote decodes it later.
                word.push_back(line[++i]);
            } else if (c == '"') {
                in_quotes = false;
            }
        } else if (c == '"') {
            word.push_back(c);
            in_quotes = true;
        } else if (c == '#' && word.empty()) {
            break;   // a comment; '#' inside a word is a sharp
        } else if (c == ' ' || c == '\t' || c == '|' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // A string left open at the end of the line also arrives here; unquote refuses it.
    if (!word.empty()) words.push_back(word);
    return words;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<uint8_t> unquote(const std::string& word, int line) {
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        throw ParseError(line, "expected a quoted string, got " + word);
    std::vector<uint8_t> out;
    for (size_t i = 1; i + 1 < word.size(); ++i) {
        char c = word[i];
        if (c != '\\') {
            out.push_back(static_cast<uint8_t>(c));
            continue;
        }
        // The character after the backslash must not be the closing quote, so at least two
        // characters have to follow.
        if (i + 2 >= word.size()) throw ParseError(line, "unfinished escape");
        c = word[++i];
        if (c == 'x') {
            // i stands on the x here. If a digit is missing, the closing quote is read in its
            // place, hex_digit gives -1 and the escape is refused; \x41 gives 4 * 16 + 1 = 65.
            const int hi = i + 2 < word.size() ? hex_digit(word[i + 1]) : -1;
            const int lo = i + 2 < word.size() ? hex_digit(word[i + 2]) : -1;
            if (hi < 0 || lo < 0) throw ParseError(line, "\\x needs two hex digits");
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 2;
        } else if (c == '\\' || c == '"') {
            out.push_back(static_cast<uint8_t>(c));
        } else {
            throw ParseError(line, std::string("unknown escape \\") + c);
        }
    }
    return out;
}

std::string quote(const std::vector<uint8_t>& bytes) {
    std::string s = "\"";
    for (uint8_t b : bytes) {
        if (b == '"' || b == '\\') {
            s.push_back('\\');
            s.push_back(static_cast<char>(b));
        } else if (b >= 0x20 && b < 0x7F) {
            // Only printable ASCII goes out as it is. Other bytes become \xNN, which keeps a
            // string on one line and lets unquote restore any byte.
            s.push_back(static_cast<char>(b));
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            s += buf;
        }
    }
    return s + "\"";
}

int parse_number(const std::string& text, int line, int low, int high) {
    // std::stoi stops at the first character that is no digit, so "12x" gives 12 with used at 2;
    // comparing used with the length refuses it.
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used, 10);
    } catch (const std::exception&) {
        // Text that is no number or overflows an int ends here, and a used count of 0 then fails
        // the comparison below. Empty text would match 0, hence its own test.
        used = 0;
    }
    if (used != text.size() || text.empty()) throw ParseError(line, "not a number: " + text);
    if (value < low || value > high)
        throw ParseError(line, text + " is outside " + std::to_string(low) + "-" +
                                   std::to_string(high));
    return value;
}

// name=value pairs of one line (after its keyword).
std::map<std::string, std::string> fields_of(const std::vector<std::string>& words, int line) {
    std::map<std::string, std::string> fields;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) throw ParseError(line, "expected name=value: " + words[i]);
        // Splits at the first equals sign. If a name is given twice on a line, the later value
        // wins.
        fields[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return fields;
}

OperatorFields parse_operator(const std::vector<std::string>& words, int line) {
    // Starts from the defaults, so a field left out gets its default value, such as multiplier 1
    // or attack 15, and a second line for the same operator replaces the first entirely.
    OperatorFields op;
    // Each entry ties a name in the text to its member and highest value. operator_line writes the
    // same names, so a new field has to be added in both places.
    struct Field { const char* name; int OperatorFields::*member; int high; };
    static constexpr Field table[] = {
        {"multiplier", &OperatorFields::multiplier, 15}, {"level", &OperatorFields::level, 63},
        {"ksl", &OperatorFields::ksl, 3},                {"attack", &OperatorFields::attack, 15},
        {"decay", &OperatorFields::decay, 15},           {"sustain", &OperatorFields::sustain, 15},
        {"release", &OperatorFields::release, 15},       {"waveform", &OperatorFields::waveform, 255},
        {"tremolo", &OperatorFields::tremolo, 1},        {"vibrato", &OperatorFields::vibrato, 1},
        {"eg_sustain", &OperatorFields::eg_sustain, 1},  {"ksr", &OperatorFields::ksr, 1},
    };
    for (const auto& [name, value] : fields_of(words, line)) {
        bool known = false;
        for (const Field& f : table) {
            if (name == f.name) {
                op.*f.member = parse_number(value, line, 0, f.high);
                known = true;
            }
        }
        if (!known) throw ParseError(line, "unknown operator field " + name);
    }
    return op;
}

// Changes the instrument in place, unlike parse_operator: fields not named on the line keep what
// they had.
void parse_voice(const std::vector<std::string>& words, int line, SongInstrument& in) {
    for (const auto& [name, value] : fields_of(words, line)) {
        if (name == "feedback") {
            in.feedback = parse_number(value, line, 0, 7);
        } else if (name == "connection") {
            if (value == "fm") in.connection = 0;
            else if (value == "additive") in.connection = 1;
            else throw ParseError(line, "connection is fm or additive");
        } else if (name == "c0_high") {
            in.c0_high = parse_number(value, line, 0, 15);
        } else {
            throw ParseError(line, "unknown voice field " + name);
        }
    }
}

std::string operator_line(const char* keyword, const OperatorFields& op) {
    char buf[256];
    // The keyword is padded to nine characters, the length of "modulator", so that the two
    // operator lines align.
    std::snprintf(buf, sizeof buf,
                  "  %-9s multiplier=%d level=%d ksl=%d attack=%d decay=%d sustain=%d release=%d "
                  "waveform=%d tremolo=%d vibrato=%d eg_sustain=%d ksr=%d\n",
                  keyword, op.multiplier, op.level, op.ksl, op.attack, op.decay, op.sustain,
                  op.release, op.waveform, op.tremolo, op.vibrato, op.eg_sustain, op.ksr);
    return buf;
}

}  // namespace

SongSource parse_song_text(const std::string& text) {
    SongSource song;
    // A text without a prefix line gets 63 zero bytes, the size check_song asks for.
    song.prefix.assign(song_prefix_size, 0);
    std::array<bool, fmt_channels> have_instrument{};
    bool rows_given = false;
    enum class Section { none, instrument, pattern, order } section = Section::none;
    int instrument = -1;
    StoredPattern* pattern = nullptr;
    // Note names depend on the channel's instrument, which may come later: cells are named
    // once the whole text is read.
    struct NamedCell { size_t pattern; int row, channel, line; std::string token; };
    // Holds the pattern's index and not a pointer, since song.patterns may move its elements as it
    // grows. The line number is kept for errors found after the reading is done.
    std::vector<NamedCell> named_cells;

    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        ++line;
        const std::vector<std::string> words = split_words(raw);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "prefix") {
            if (words.size() != 2) throw ParseError(line, "prefix takes one quoted string");
            std::vector<uint8_t> bytes = unquote(words[1], line);
            if (bytes.size() > song_prefix_size) throw ParseError(line, "the prefix holds 63 bytes at most");
            // Pads a short prefix with zeros; write_song_text counts on this when it drops the
            // trailing ones.
            bytes.resize(song_prefix_size, 0);
            song.prefix = bytes;
        } else if (key == "rows") {
            if (words.size() != 2 || !song.patterns.empty())
                throw ParseError(line, "rows takes one number and comes before the patterns");
            // The text gives the number of rows, the song stores the last row's index: "rows 64"
            // sets last_row to 63. It must be known before a pattern line, which sizes its cells
            // from it.
            song.last_row = parse_number(words[1], line, 1, 256) - 1;
            rows_given = true;
        } else if (key == "instrument") {
            if (words.size() != 3) throw ParseError(line, "instrument CHANNEL \"NAME\"");
            instrument = parse_number(words[1], line, 0, fmt_channels - 1);
            const std::vector<uint8_t> name = unquote(words[2], line);
            if (name.size() > 8) throw ParseError(line, "instrument names have 8 characters at most");
            // The player's files pad names with spaces and read a NUL as one: refused, so that
            // what is compiled comes back the same.
            if (std::find(name.begin(), name.end(), 0) != name.end())
                throw ParseError(line, "an instrument name cannot hold \\x00 (use a space)");
            // Naming a channel again starts its instrument afresh, so no fields of the earlier
            // definition linger.
            song.instruments[instrument] = SongInstrument{};
            song.instruments[instrument].name.assign(name.begin(), name.end());
            have_instrument[instrument] = true;
            section = Section::instrument;
        } else if (key == "modulator" || key == "carrier" || key == "voice") {
            if (section != Section::instrument) throw ParseError(line, key + " outside an instrument");
            // These lines belong to the instrument line last read, which is why they are refused
            // in any other section.
            SongInstrument& in = song.instruments[instrument];
            if (key == "modulator") in.modulator = parse_operator(words, line);
            else if (key == "carrier") in.carrier = parse_operator(words, line);
            else parse_voice(words, line, in);
        } else if (key == "pattern") {
            if (words.size() != 2) throw ParseError(line, "pattern SLOT");
            if (!rows_given) throw ParseError(line, "rows must be given before the first pattern");
            song.patterns.push_back(StoredPattern{parse_number(words[1], line, 0, 255), {}});
            pattern = &song.patterns.back();
            // Every cell starts empty, so rows the text leaves out are empty rows.
            pattern->cells.assign(song.last_row + 1, {});
            section = Section::pattern;
        } else if (key == "order") {
            section = Section::order;
        } else if (key == "play") {
            if (section != Section::order) throw ParseError(line, "play outside the order list");
            if (words.size() != 3 || words[2].rfind("ticks=", 0) != 0)
                throw ParseError(line, "play SLOT ticks=N");
            // Entries are appended in reading order. Slots are only held to a byte's range here;
            // the player's lower limit is left to check_song.
            song.order.push_back({parse_number(words[1], line, 0, 255),
                                  parse_number(words[2].substr(6), line, 0, 255)});
        } else if (key == "trailer") {
            // Several trailer lines add up, each appending to the bytes before.
            for (size_t i = 1; i < words.size(); ++i) {
                const std::string& h = words[i];
                if (h.size() != 2 || hex_digit(h[0]) < 0 || hex_digit(h[1]) < 0)
                    throw ParseError(line, "trailer bytes are two hex digits each");
                song.trailer.push_back(static_cast<uint8_t>(hex_digit(h[0]) * 16 + hex_digit(h[1])));
            }
        } else if (key[0] >= '0' && key[0] <= '9') {
            if (section != Section::pattern) throw ParseError(line, "a row outside a pattern");
            // Rows may come in any order. If one is given twice, the later line wins, because the
            // cells are stored in reading order at the end.
            const int row = parse_number(key, line, 0, song.last_row);
            if (words.size() != 1 + fmt_channels)
                throw ParseError(line, "a row needs " + std::to_string(fmt_channels) + " cells");
            for (int c = 0; c < fmt_channels; ++c) {
                // Only the token's form can be judged yet; whether its pitch is in range depends
                // on an instrument that may still be to come.
                if (!is_cell_token(words[1 + c])) throw ParseError(line, "not a cell: " + words[1 + c]);
                named_cells.push_back({song.patterns.size() - 1, row, c, line, words[1 + c]});
            }
        } else {
            throw ParseError(line, "unknown keyword " + key);
        }
    }
    // Has to come before the cells are resolved, since a missing instrument would lend its default
    // multipliers to the note names.
    for (int c = 0; c < fmt_channels; ++c)
        if (!have_instrument[c]) throw ParseError(line, "instrument " + std::to_string(c) + " is missing");
    for (const NamedCell& n : named_cells) {
        // The same name means different cells on different instruments: C-5 is key 72, which is
        // cell 61 at the plain offset of 13 but cell 49 at the offset of 25 that multipliers 4 and
        // 2 give.
        const auto cell = parse_cell_token(n.token, instrument_key_offset(song.instruments[n.channel]));
        if (!cell) throw ParseError(n.line, n.token + " is outside the range of channel " + std::to_string(n.channel) + "'s instrument");
        song.patterns[n.pattern].cells[n.row][n.channel] = *cell;
    }
    if (song.patterns.empty()) throw ParseError(line, "the song has no pattern");
    if (song.order.empty()) throw ParseError(line, "the order list is empty");
    return song;
}

std::string write_song_text(const SongSource& song) {
    // Each line of this heading starts with '#', so split_words drops it on reading.
    std::string out =
        "# Note names are the pitch the FM chip plays with the channel's instrument: cell c sounds\n"
        "# as MIDI key c + 11, about 10 cents flat (C-4 = cell 49), when its operators' multipliers\n"
        "# have a greatest common divisor of 1; 2 raises it an octave. Row durations are in timer\n"
        "# ticks, 18.2065 a second.\n\n";
    // Works on a copy, to drop the trailing zeros that the parser puts back.
    std::vector<uint8_t> prefix = song.prefix;
    while (!prefix.empty() && prefix.back() == 0) prefix.pop_back();
    out += "prefix " + quote(prefix) + "\n";
    out += "rows " + std::to_string(song.last_row + 1) + "\n\n";
    for (int c = 0; c < fmt_channels; ++c) {
        const SongInstrument& in = song.instruments[c];
        // Trailing spaces are only padding in the file's fixed-length names; compile_fmt adds them
        // again.
        std::string name = in.name;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        out += "instrument " + std::to_string(c) + " " +
               quote(std::vector<uint8_t>(name.begin(), name.end())) + "\n";
        out += operator_line("modulator", in.modulator);
        out += operator_line("carrier", in.carrier);
        out += "  voice     feedback=" + std::to_string(in.feedback) +
               " connection=" + (in.connection ? "additive" : "fm");
        // Written only when set, since the parser starts from 0.
        if (in.c0_high != 0) out += " c0_high=" + std::to_string(in.c0_high);
        out += "\n\n";
    }
    std::array<int, fmt_channels> key_offsets{};
    // Cells must be named with the offsets parse_song_text will use to read them, or the notes
    // would shift on a round trip.
    for (int c = 0; c < fmt_channels; ++c) key_offsets[c] = instrument_key_offset(song.instruments[c]);
    for (const StoredPattern& p : song.patterns) {
        out += "pattern " + std::to_string(p.slot) + "\n";
        for (size_t r = 0; r < p.cells.size(); ++r) {
            const bool last = static_cast<int>(r) == song.last_row;
            bool empty = true;
            for (uint8_t cell : p.cells[r]) empty = empty && cell == 0;
            // A last row that holds any cell is still written, or the round trip would lose it.
            if (last && empty) continue;   // the never-played row, left out when empty
            char num[24];
            std::snprintf(num, sizeof num, "%02zu ", r);
            out += num;
            for (int c = 0; c < fmt_channels; ++c) {
                // The bars set channel 0, channels 1 to 3 and channels 4 to 7 apart for the eye.
                out += (c == 0 ? " " : (c == 1 || c == 4) ? " | " : " ");
                out += cell_token(p.cells[r][c], key_offsets[c]);
            }
            out += "\n";
        }
        out += "\n";
    }
    out += "order\n";
    for (size_t i = 0; i < song.order.size(); ++i) {
        // The entry number follows a '#', so it is a comment to the parser; the position in the
        // list alone counts.
        out += "  play " + std::to_string(song.order[i].slot) +
               " ticks=" + std::to_string(song.order[i].ticks) + "   # entry " + std::to_string(i) + "\n";
    }
    // With no trailer the keyword is left out, and the parser's trailer stays empty.
    if (!song.trailer.empty()) {
        out += "trailer";
        for (uint8_t b : song.trailer) {
            char buf[4];
            std::snprintf(buf, sizeof buf, " %02X", b);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

}  // namespace hollomer
