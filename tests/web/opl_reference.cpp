// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The native FM chip's own samples for a list of register writes, to compare with what the web
// build makes: Nuked OPL3 from the installed adplug library at the chip's rate, each write
// applied at the sample its time falls in, as the native renderer does before its resampler.
//
//   opl_reference WRITES SAMPLES OUT.raw
//
// WRITES: "MICROSECONDS REG VALUE" lines (hex register and value); SAMPLES: how many stereo
// frames to make; OUT.raw: signed 16-bit little-endian stereo.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

#include "host/sound/fm_output.h"

int main(int argc, char** argv) {
    using namespace hollomer;
    if (argc != 4) {
        std::cerr << "usage: opl_reference WRITES SAMPLES OUT.raw\n";
        return 2;
    }
    std::ifstream writes(argv[1]);
    if (!writes) {
        std::cerr << "opl_reference: cannot read " << argv[1] << "\n";
        return 1;
    }
    const int64_t total = std::strtoll(argv[2], nullptr, 10);
    opl3_chip chip{};
    OPL3_Reset(&chip, static_cast<Bit32u>(opl_sample_rate));
    std::vector<int16_t> samples;
    samples.reserve(2 * static_cast<size_t>(total));
    auto render_to = [&](int64_t end) {
        while (static_cast<int64_t>(samples.size() / 2) < end) {
            int16_t frame[2];
            OPL3_Generate(&chip, frame);
            samples.push_back(frame[0]);
            samples.push_back(frame[1]);
        }
    };
    int64_t time_us = 0;
    std::string reg, value;
    while (writes >> time_us >> reg >> value) {
        render_to(opl_sample_at(time_us));
        OPL3_WriteReg(&chip, static_cast<Bit16u>(std::stoi(reg, nullptr, 16)),
                      static_cast<Bit8u>(std::stoi(value, nullptr, 16)));
    }
    render_to(total);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(2 * samples.size()));
    if (!out) {
        std::cerr << "opl_reference: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
