// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runtime: the run-wide state that every layer of the demo shares. The driver sets it up at the
// start of the run; the resources, the music and the scenes read and update it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/dos_file.h"

namespace hollomer {

enum class MusicDevice : int16_t { none = 0, adlib = 1, sound_blaster = 2, mpu401 = 3 };
enum class VsyncMode : int16_t { never = 0, fades_only = 1, when_necessary = 2, always = 3 };
enum class MusicOutputKind : int16_t { none = 0, fm_chip = 1, mpu401 = 2 };

struct DemoOptions {
    MusicDevice music_device = MusicDevice::none;
    VsyncMode vsync_mode = VsyncMode::never;
    int16_t oldskool = 0;
    MusicOutputKind output_kind = MusicOutputKind::none;
    uint16_t output_port = 0;
};

// cos, sin, sin/160 and cos/160 of each whole degree; slot 360 holds 0.
struct TrigTables {
    std::array<float, 361> cos{};
    std::array<float, 361> sin{};
    std::array<float, 361> sin160{};
    std::array<float, 361> cos160{};
};

// The song's cells: slot 0..P, row 0..R, channel 0..7.
struct PatternCells {
    int slots = 1;               // P + 1
    int rows = 1;                // R + 1
    std::vector<uint8_t> cells = std::vector<uint8_t>(8, 0);
};

inline constexpr int pattern_channels = 8;

struct RunState {
    DosFile archive;
    std::vector<uint8_t> font;   // the font buffer, font_size + 1 16-bit words
    PatternCells pattern_cells;
    TrigTables trig;
    uint32_t random_state = 0x050000;
    DemoOptions options;
    bool music_during_loading = false;
};

RunState& run_state();
void reset_run_state();

// True when the frame at a place with this threshold waits for the retrace.
bool vsync_above(int threshold);

// The cell at (slot, row, channel), or 0 outside the reserved storage.
uint8_t pattern_cell(const PatternCells& cells, int slot, int row, int channel);
uint8_t* pattern_cell_at(PatternCells& cells, int slot, int row, int channel);  // nullptr outside
void reserve_pattern_cells(PatternCells& cells, int last_slot, int last_row);

}  // namespace hollomer
