// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/fm_stream.h"

namespace hollomer {

void fm_reset(FmStream& s) {
    s = FmStream{};
    OPL3_Reset(&s.chip, static_cast<Bit32u>(opl_sample_rate));
}

void fm_render_to(FmStream& s, int64_t end) {
    if (s.chip_samples >= end) return;
    const size_t first = s.chip_output.size();
    s.chip_output.resize(first + 2 * static_cast<size_t>(end - s.chip_samples));
    for (size_t i = first; i < s.chip_output.size(); i += 2) OPL3_Generate(&s.chip, &s.chip_output[i]);
    for (size_t i = first; i < s.chip_output.size(); ++i)
        s.output.push_back(s.dc_blocker(static_cast<int>(i & 1), s.chip_output[i]));
    s.chip_samples = end;
}

void fm_write_register(FmStream& s, uint8_t reg, uint8_t value) { OPL3_WriteReg(&s.chip, reg, value); }

}  // namespace hollomer
