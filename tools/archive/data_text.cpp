// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/data_text.h"

#include <sstream>

#include "archive/archive_file.h"

namespace hollomer::tool {
namespace {

// Converts the greetings and the ball shapes between their binary entries and text, in both
// directions. Text is read line by line into a list, checked, and written as 16-bit counts, low
// byte first, followed by the fixed-width lines or the points. Binary entries are tested for their
// exact size before anything past the counts is read. The text writers go through those same
// readers, so a damaged entry throws instead of giving partial text.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The cast to int16_t brings back the sign: bytes FE FF read as -2.
int get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

std::vector<uint8_t> parse_greetings_text(const std::string& text, const std::string& what) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Comment lines count too, so the number in a message is the line's place in the file.
        ++number;
        // getline leaves the CR of a CRLF ending in place; it has to go before the length and
        // character checks, or a full line of 28 would be refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.size() > greetings_line_bytes)
            throw ToolError(what + ":" + std::to_string(number) + ": a greetings line holds at most 28 characters");
        for (char c : line)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                throw ToolError(what + ":" + std::to_string(number) + ": only printable ASCII is drawn by the font");
        // A blank line is not skipped: it becomes a greetings line of 28 spaces.
        line.resize(greetings_line_bytes, ' ');
        lines.push_back(line);
    }
    // The count is read back as a signed 16-bit number, hence 32767 as the top.
    if (lines.empty() || lines.size() > 32767) throw ToolError(what + ": needs 1 to 32767 greetings lines");
    std::vector<uint8_t> out;
    put16(out, static_cast<int>(lines.size()));
    for (const auto& l : lines) out.insert(out.end(), l.begin(), l.end());
    return out;
}

std::vector<std::string> greetings_lines(const std::vector<uint8_t>& data, const std::string& name) {
    if (data.size() < 2) throw ToolError(name + " is truncated: no line count");
    const int count = get16(data, 0);
    if (count < 1) throw ToolError(name + ": line count " + std::to_string(count) + " is below 1");
    // Extra bytes are refused as well as missing ones: 3 lines need exactly 2 + 28 * 3 = 86.
    if (data.size() != 2 + greetings_line_bytes * count)
        throw ToolError(name + ": " + std::to_string(count) + " lines need " +
                        std::to_string(2 + greetings_line_bytes * count) + " bytes, the entry has " +
                        std::to_string(data.size()));
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.emplace_back(data.begin() + 2 + greetings_line_bytes * i, data.begin() + 2 + greetings_line_bytes * (i + 1));
    return lines;
}

std::string greetings_to_text(const std::vector<uint8_t>& data, const std::string& name) {
    std::string out = "# " + name + ": one greetings line per line, padded to 28 characters with spaces\n";
    int number = 0;
    for (std::string line : greetings_lines(data, name)) {
        ++number;
        for (char c : line)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                throw ToolError(name + ": line " + std::to_string(number) + " holds a byte that is not printable text");
        // parse_greetings_text would take such a line for a comment and drop it, so the text could
        // not give the entry back.
        if (line[0] == '#') throw ToolError(name + ": line " + std::to_string(number) + " starts with '#'");
        // For a line of spaces find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // whole line is erased; the parser pads it out to 28 again.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
    return out;
}

// Nothing is checked here. The point count is written once for all shapes, so each of them must
// already hold shapes.points points.
std::vector<uint8_t> shapes_bytes(const Shapes& shapes) {
    std::vector<uint8_t> out;
    put16(out, static_cast<int>(shapes.shapes.size()));
    put16(out, shapes.points);
    for (const auto& shape : shapes.shapes)
        for (const auto& p : shape) {
            put16(out, p.x);
            put16(out, p.y);
            put16(out, p.z);
        }
    return out;
}

Shapes parse_shapes_bytes(const std::vector<uint8_t>& data, const std::string& name) {
    if (data.size() < 4) throw ToolError(name + " is truncated: no shape and point counts");
    const int f = get16(data, 0), p = get16(data, 2);
    if (f < 1 || p < 1) throw ToolError(name + ": " + std::to_string(f) + " shapes of " + std::to_string(p) + " points");
    // Widened to size_t before multiplying, as two 16-bit counts times 6 can pass what an int
    // holds. 2 shapes of 3 points need 4 + 6 * 2 * 3 = 40 bytes.
    const size_t need = 4 + 6 * static_cast<size_t>(f) * p;
    if (data.size() != need)
        throw ToolError(name + ": " + std::to_string(f) + " shapes of " + std::to_string(p) + " points need " +
                        std::to_string(need) + " bytes, the entry has " + std::to_string(data.size()));
    Shapes s;
    s.points = p;
    size_t at = 4;
    for (int k = 0; k < f; ++k) {
        std::vector<Point3> shape;
        for (int i = 0; i < p; ++i, at += 6) shape.push_back({get16(data, at), get16(data, at + 2), get16(data, at + 4)});
        s.shapes.push_back(std::move(shape));
    }
    return s;
}

std::vector<uint8_t> parse_shapes_text(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    Shapes s;
    int declared = -1;
    // fail throws, and the code after a call to it depends on that. It captures number by
    // reference and so reports the current line.
    const auto fail = [&](const std::string& why) { throw ToolError(what + ":" + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "shapes") {
            std::string points_word;
            if (!(words >> declared >> points_word >> s.points) || points_word != "points" || declared < 1 || s.points < 1)
                fail("expected \"shapes F points P\"");
        } else if (first == "shape") {
            if (declared < 0) fail("\"shapes F points P\" comes first");
            // A shape's points are counted when the next one starts; the last shape has no
            // successor and is checked after the loop.
            if (!s.shapes.empty() && static_cast<int>(s.shapes.back().size()) != s.points)
                fail("the shape before has " + std::to_string(s.shapes.back().size()) + " points, not " + std::to_string(s.points));
            // The word after "shape" is not read, so a name or the running number that
            // shapes_to_text writes will do.
            s.shapes.emplace_back();
        } else {
            if (s.shapes.empty()) fail("a point before the first \"shape\"");
            Point3 p;
            // words has already consumed the first number, so the line is read again from its
            // start.
            std::istringstream all(line);
            if (!(all >> p.x >> p.y >> p.z)) fail("a point is three integers x y z");
            for (int v : {p.x, p.y, p.z})
                if (v < -32768 || v > 32767) fail("a coordinate outside 16 bits");
            s.shapes.back().push_back(p);
        }
    }
    if (s.shapes.empty() || static_cast<int>(s.shapes.size()) != declared) throw ToolError(what + ": the shape count does not match");
    if (static_cast<int>(s.shapes.back().size()) != s.points) throw ToolError(what + ": the last shape has the wrong point count");
    return shapes_bytes(s);
}

std::string shapes_to_text(const std::vector<uint8_t>& data, const std::string& name) {
    const Shapes s = parse_shapes_bytes(data, name);
    std::ostringstream out;
    out << "# " << name << ": ball shapes, every shape with the same number of points x y z\n";
    out << "shapes " << s.shapes.size() << " points " << s.points << '\n';
    for (size_t k = 0; k < s.shapes.size(); ++k) {
        out << "shape " << k + 1 << '\n';
        for (const auto& p : s.shapes[k]) out << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    return out.str();
}

}  // namespace hollomer::tool
