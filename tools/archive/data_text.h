// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two data entries as text.
//
// Greetings ("GREETZ.DAT": a 16-bit count, then lines of exactly 28 bytes): one line of text
// per greetings line, padded with spaces to 28; '#' starts a comment line (a greetings line
// that begins with '#' needs a space before it).
//
// Ball shapes ("VECTORS.DAT": 16-bit shape count F and point count P, then F x P points of
// x, y, z, all signed 16-bit):
//   shapes F points P
//   shape NAME          (one per shape, then P lines "x y z")
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hollomer::tool {

inline constexpr size_t greetings_line_bytes = 28;

std::vector<uint8_t> parse_greetings_text(const std::string& text, const std::string& what);
std::string greetings_to_text(const std::vector<uint8_t>& data, const std::string& name);
// The lines of a GREETZ.DAT entry; throws ToolError when it is truncated.
std::vector<std::string> greetings_lines(const std::vector<uint8_t>& data, const std::string& name);

struct Point3 {
    int x = 0, y = 0, z = 0;
};
struct Shapes {
    int points = 0;
    std::vector<std::vector<Point3>> shapes;
};
std::vector<uint8_t> shapes_bytes(const Shapes& shapes);
Shapes parse_shapes_bytes(const std::vector<uint8_t>& data, const std::string& name);
std::vector<uint8_t> parse_shapes_text(const std::string& text, const std::string& what);
std::string shapes_to_text(const std::vector<uint8_t>& data, const std::string& name);

}  // namespace hollomer::tool
