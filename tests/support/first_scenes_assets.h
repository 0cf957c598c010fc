// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small stand-ins for the archive entries of the first three scenes (intro credits, space poem,
// vector balls), and a run set up the way the driver leaves it before the scenes (font loaded,
// tables built, generator seeded, mode 13h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/palette.h"
#include "support/test_archive.h"

namespace hollomer::testing {

// A palette whose every entry is a distinct, recognisable colour (components 0-63).
Palette test_palette(int seed);

// The title picture: a 320x200 image record whose silhouette is a band of colours 1-7 with a
// hole in it; colour 0 elsewhere.
std::vector<uint8_t> title_image();

// The two 5x8 digit glyphs, 44 bytes each: "0" a ring in colour 1, "1" a bar in colour 2, both
// on colour 3 (a colour-0 pixel would wear the silhouette away as the rows scroll).
std::vector<uint8_t> digit_glyphs();

// A 20x19 ball sprite (384 bytes): a disc of colours 2-8, colour 0 around it.
std::vector<uint8_t> ball_image();

struct Vec3 {
    int16_t x, y, z;
};
// "VECTORS.DAT": F and P, then the keyframes' points (F x P of them, or whatever is given).
std::vector<uint8_t> vectors_entry(int16_t keyframes, int16_t points, const std::vector<Vec3>& data);

// A two-keyframe object of 8 balls: a cube morphing into a flat ring.
std::vector<uint8_t> cube_vectors();

// Every entry the first three scenes read, as small test stand-ins.
std::vector<TestEntry> first_scenes_entries();

// Replace (or add) an entry of a list by name.
void set_entry(std::vector<TestEntry>& entries, const std::string& name, std::vector<uint8_t> data);

// Open the archive and prepare the run as the driver does before the first scene.
void prepare_first_scenes_run(const TempDir& dir, const std::vector<TestEntry>& entries, int vsync_mode);

}  // namespace hollomer::testing
