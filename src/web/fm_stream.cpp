// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/fm_stream.h"

#include <algorithm>

#include "host/sound/opl_chip_skip.h"

namespace hollomer {

// Clears catching_up and the kept writes too, so a seek has to set catching_up after this call.
void fm_reset(FmStream& s) {
    s = FmStream{};
    OPL3_Reset(&s.chip, static_cast<Bit32u>(opl_sample_rate));
}

void fm_render_to(FmStream& s, int64_t end) {
    // An end at or before chip_samples adds nothing, so several writes within one sample reach the
    // chip back to back.
    if (s.chip_samples >= end) return;
    const size_t first = s.chip_output.size();
    s.chip_output.resize(first + 2 * static_cast<size_t>(end - s.chip_samples));
    for (size_t i = first; i < s.chip_output.size(); i += 2) OPL3_Generate(&s.chip, &s.chip_output[i]);
    // Even indices are left and odd ones right, which holds only while chip_output is emptied by
    // whole pairs.
    for (size_t i = first; i < s.chip_output.size(); ++i)
        s.output.push_back(s.dc_blocker(static_cast<int>(i & 1), s.chip_output[i]));
    s.chip_samples = end;
}

void fm_write_at(FmStream& s, int64_t time_us, uint8_t reg, uint8_t value) {
    if (s.catching_up) {
        s.kept.push_back({time_us, reg, value});
        return;
    }
    fm_render_to(s, opl_sample_at(time_us));
    OPL3_WriteReg(&s.chip, reg, value);
}

void fm_caught_up(FmStream& s, int64_t now_us) {
    if (!s.catching_up) return;
    s.catching_up = false;
    const int64_t sound_from = opl_sample_at(std::max<int64_t>(0, now_us - catch_up_settle_us));
    for (const FmWrite& w : s.kept) {
        const int64_t at = opl_sample_at(w.time_us);
        // From sample 0, with sound_from 1000 and writes at 400 and 1200, the chip skips to 400,
        // takes the first, skips to 1000, renders to 1200 and takes the second.
        if (at >= sound_from) {
            if (s.chip_samples < sound_from) {
                opl_chip_skip(s.chip, s.chip_samples, sound_from);
                s.chip_samples = sound_from;
            }
            fm_render_to(s, at);
        } else if (at > s.chip_samples) {
            opl_chip_skip(s.chip, s.chip_samples, at);
            s.chip_samples = at;
        }
        OPL3_WriteReg(&s.chip, w.reg, w.value);
    }
    s.kept.clear();
    // Still behind when no kept write fell within the settling time.
    if (s.chip_samples < sound_from) {
        opl_chip_skip(s.chip, s.chip_samples, sound_from);
        s.chip_samples = sound_from;
    }
    fm_render_to(s, opl_sample_at(now_us));
    // What the settling made is not heard.
    s.output.clear();
    // chip_samples keeps its value, so the next render goes on from now_us.
    s.chip_output.clear();
}

}  // namespace hollomer
