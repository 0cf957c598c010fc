#include "web/fm_stream.h"

namespace hollomer {
namespace {

// Pole of the DC blocker: a corner near 5 Hz at the chip's rate, below anything audible.
constexpr float dc_blocker_pole = 0.99937f;

}  // namespace

void fm_reset(FmStream& s) {
    s = FmStream{};
    OPL3_Reset(&s.chip, static_cast<Bit32u>(opl_sample_rate));
}

void fm_render_to(FmStream& s, int64_t end) {
    if (s.chip_samples >= end) return;
    const size_t first = s.chip_output.size();
    s.chip_output.resize(first + 2 * static_cast<size_t>(end - s.chip_samples));
    for (size_t i = first; i < s.chip_output.size(); i += 2) OPL3_Generate(&s.chip, &s.chip_output[i]);
    for (size_t i = first; i < s.chip_output.size(); ++i) {
        const int channel = static_cast<int>(i & 1);
        const float x = static_cast<float>(s.chip_output[i]) / 32768.0f;
        const float y = x - s.dc_last_in[channel] + dc_blocker_pole * s.dc_last_out[channel];
        s.dc_last_in[channel] = x;
        s.dc_last_out[channel] = y;
        s.output.push_back(y);
    }
    s.chip_samples = end;
}

void fm_write_register(FmStream& s, uint8_t reg, uint8_t value) { OPL3_WriteReg(&s.chip, reg, value); }

}  // namespace hollomer
