// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/palette_text.h"

#include <cmath>
#include <sstream>

#include "archive/archive_file.h"

namespace hollomer::tool {

// Converts a palette of 256 entries, three bytes each, to and from text. parse_palette_text starts
// with all entries zero and treats each line as a gradient over an index range, a single index
// being a range of one, and writes it straight into the result. palette_to_text lists every entry
// on its own line in the form the parser reads.
std::vector<uint8_t> parse_palette_text(const std::string& text, const std::string& what) {
    std::vector<uint8_t> palette(768, 0);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string range;
        if (!(words >> range)) continue;
        const auto fail = [&](const std::string& why) {
            throw ToolError(what + ":" + std::to_string(number) + ": " + why);
        };
        int first = -1, last = -1;
        char dash = 0;
        std::istringstream r(range);
        r >> first;
        // "12-15" leaves the dash after the first number, so a second one must follow; "12" leaves
        // nothing and becomes the range 12 to 12.
        if (r >> dash) {
            if (dash != '-' || !(r >> last)) fail("bad index range \"" + range + "\"");
        } else {
            last = first;
        }
        if (first < 0 || last > 255 || first > last) fail("index range \"" + range + "\" outside 0-255");
        std::vector<int> values;
        for (int v; words >> v;) values.push_back(v);
        // The loop above stops at the end of the line or at something that does not read as an
        // int; without eof it was the latter.
        if (!words.eof()) fail("components must be numbers");
        for (int v : values)
            if (v < 0 || v > 255) fail("component " + std::to_string(v) + " outside 0-255");
        if (values.size() == 3) values.insert(values.end(), values.begin(), values.end());
        if (values.size() != 6) fail("expected R G B, or R G B R2 G2 B2 for a range");
        for (int e = first; e <= last; ++e) {
            // A range of one entry takes t = 0, which avoids dividing by zero. For 10-14 with a
            // component from 0 to 63, entry 12 has t = 0.5 and 31.5, rounded to 32.
            const double t = last == first ? 0.0 : static_cast<double>(e - first) / (last - first);
            for (int c = 0; c < 3; ++c)
                palette[3 * e + c] = static_cast<uint8_t>(std::nearbyint(values[c] + (values[c + 3] - values[c]) * t));
        }
    }
    return palette;
}

std::string palette_to_text(const std::vector<uint8_t>& palette, const std::string& name) {
    if (palette.size() != 768)
        throw ToolError(name + " is " + std::to_string(palette.size()) + " bytes, a palette is 768");
    std::ostringstream out;
    out << "# " << name << ": INDEX RED GREEN BLUE (0-63)\n";
    // The casts to int make the stream print numbers; a uint8_t would come out as a character.
    for (int e = 0; e < 256; ++e)
        out << e << ' ' << int(palette[3 * e]) << ' ' << int(palette[3 * e + 1]) << ' ' << int(palette[3 * e + 2]) << '\n';
    return out.str();
}

}  // namespace hollomer::tool
