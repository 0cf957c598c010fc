// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/run_state.h"

namespace hollomer {

// Holds the single shared state, built on the first call, with helpers for its options and pattern
// cells.
RunState& run_state() {
    static RunState state;
    return state;
}

void reset_run_state() {
    RunState& s = run_state();
    // Must precede the assignment, which overwrites the open file's record.
    dos_close(s.archive);
    s = RunState{};
}

bool vsync_above(int threshold) {
    // Threshold 0 is passed by every mode except never, and threshold 2 only by always.
    return static_cast<int>(run_state().options.vsync_mode) > threshold;
}

uint8_t* pattern_cell_at(PatternCells& cells, int slot, int row, int channel) {
    if (slot < 0 || slot >= cells.slots || row < 0 || row >= cells.rows || channel < 0 ||
        channel >= pattern_channels)
        return nullptr;
    // With 64 rows, slot 1, row 2, channel 3 is (64 + 2) x 8 + 3 = 531.
    return &cells.cells[(static_cast<size_t>(slot) * cells.rows + row) * pattern_channels + channel];
}

uint8_t pattern_cell(const PatternCells& cells, int slot, int row, int channel) {
    auto* at = pattern_cell_at(const_cast<PatternCells&>(cells), slot, row, channel);
    return at ? *at : 0;
}

void reserve_pattern_cells(PatternCells& cells, int last_slot, int last_row) {
    cells.slots = last_slot < 0 ? 1 : last_slot + 1;
    cells.rows = last_row < 0 ? 1 : last_row + 1;
    // Clears every cell, and pointers from pattern_cell_at may no longer be valid.
    cells.cells.assign(static_cast<size_t>(cells.slots) * cells.rows * pattern_channels, 0);
}

}  // namespace hollomer
