// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The level each sound source plays at, so that the soundtrack is as loud on every device:
// a whole run measures about -18 LUFS integrated loudness (EBU R128) with a true peak below
// -1 dBFS on Nuked OPL3, the fast FM core and General MIDI with the soundfonts below. The
// reference is the Nuked chip through the card's output coupling as it is (0 dB), which is
// also how the browser plays it. A listener's --volume acts on top. Host-neutral: no library
// is needed to read these.
#pragma once

#include <cmath>
#include <string_view>

namespace hollomer {

// A level in decibels as a factor on the samples.
inline float level_factor(double decibels) { return static_cast<float>(std::pow(10.0, decibels / 20.0)); }

// What the levels are matched to: the whole run's integrated loudness on the Nuked chip.
inline constexpr double soundtrack_loudness_lufs = -18.1;

inline constexpr double nuked_fm_level_db = 0.0;
// adplug's MAME core is mono at full scale on both channels: 5.6 dB louder than Nuked.
inline constexpr double fast_fm_level_db = -5.6;

// General MIDI through FluidSynth, by the soundfont's file name: the soundfonts that hollomer
// looks for by itself, measured on the soundtrack. Another soundfont plays as FluidSynth makes
// it (its default gain); the mix limits its peaks (limit_peak) so that it never clips.
struct SoundfontLevel {
    std::string_view file_name;
    double decibels;
};
inline constexpr SoundfontLevel soundfont_levels[] = {
    {"TimGM6mb.sf2", 3.4},
    {"FluidR3_GM.sf2", -1.6},
};

inline double soundfont_level_db(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const auto& known : soundfont_levels)
        if (name == known.file_name) return known.decibels;
    return 0.0;
}

// The mix's samples as they are up to -1 dBFS; above, bent smoothly (continuous in value and
// slope) towards the largest 16-bit sample, which they approach and never pass. Sample by
// sample, without state: a seek's sound is the unbroken run's.
inline constexpr float limit_knee = 0.89125094f;            // -1 dBFS
inline constexpr float limit_ceiling = 32767.0f / 32768.0f;
inline float limit_peak(float sample) {
    const float size = std::fabs(sample);
    if (!(size > limit_knee)) return sample;
    constexpr float room = limit_ceiling - limit_knee;
    return std::copysign(limit_knee + room * std::tanh((size - limit_knee) / room), sample);
}

}  // namespace hollomer
