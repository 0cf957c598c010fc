// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small assets and run set-up for scene tests: a font made from the ROM font, distinct test
// palettes, and a hook that hashes the display at chosen retraces.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/run_state.h"
#include "resources/palette.h"

namespace hollomer::testing {

// A "BMF" entry made from the 8x8 ROM font: cells 9 x 8 (the ninth column always empty),
// characters 32 to 127, glyph pixel values 1 + row.
std::vector<uint8_t> rom_bmf_font();

// 768 palette bytes, every entry different from its neighbours; salt varies the colours.
std::vector<uint8_t> test_palette_bytes(int salt);
Palette to_palette(const std::vector<uint8_t>& bytes);

// Little-endian 16-bit words.
std::vector<uint8_t> le_words(const std::vector<int16_t>& words);

// After open_test_archive: seed the random generator, build the angle tables, set the retrace
// mode, and load "DEMOFONT.BMF" into the font buffer when the archive holds it.
void prepare_scene_run(VsyncMode mode);

// SHA-256 of what the display shows (through the DAC) after each chosen retrace; the hook
// stays installed until the machine is reset.
struct RetraceHashes {
    std::set<int64_t> wanted;
    std::map<int64_t, std::string> taken;
};
void hash_at_retraces(RetraceHashes& hashes);

}  // namespace hollomer::testing
