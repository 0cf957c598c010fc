// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/capture/video_picture.h"

#include <cmath>

namespace hollomer {
namespace {

// Paints one display snapshot into an encoder's planes. Each paint picks the scalers kept for the
// snapshot's display mode, then either renders and scales packed RGB directly or first fills
// 16-bit source planes and scales those one by one. The scalers, the text machine and the scratch
// buffers live in the painter and are reused from frame to frame, so two paints must not use one
// painter at the same time.
int mode_slot(const DisplaySnapshot& s) { return s.mode == DisplayMode::mode13h ? 0 : 1; }

// Keeps a scaler until a width changes, so a steady picture size builds it once. Heights are not
// compared: within a slot they must change only together with a width.
SharpScaler& scaler_for(SharpScaler& scaler, const DisplaySnapshot& s, int width, int height) {
    if (scaler.source_width != snapshot_width(s) || scaler.target_width != width)
        scaler = make_sharp_scaler(snapshot_width(s), snapshot_height(s), width, height);
    return scaler;
}

// Rounds to the nearest 1/256. The value must lie from 0 to just under 256 to fit: 235.0 becomes
// 60160.
uint16_t fixed_8_8(double value) { return static_cast<uint16_t>(std::lrint(value * 256.0)); }

// The picture's three planes at its own size. Mode 13h goes through a table of its 256
// colours; text mode is rendered and each pixel converted.
void fill_source_planes(VideoPainter& p, const DisplaySnapshot& s) {
    const size_t count = static_cast<size_t>(snapshot_width(s)) * snapshot_height(s);
    for (auto& plane : p.source) plane.resize(count);
    auto convert = [&p](const uint8_t* rgb) {
        if (p.pixels == VideoPixels::yuv420) return rgb_to_yuv709(rgb[0], rgb[1], rgb[2]);
        // Green, blue, red: the planar RGB order of the encoders.
        return std::array<uint16_t, 3>{static_cast<uint16_t>(rgb[1] << 8), static_cast<uint16_t>(rgb[2] << 8),
                                       static_cast<uint16_t>(rgb[0] << 8)};
    };
    if (s.mode == DisplayMode::mode13h) {
        std::array<std::array<uint16_t, 3>, 256> colours;
        for (int i = 0; i < 256; ++i) colours[i] = convert(&s.palette[3 * i]);
        for (size_t i = 0; i < count; ++i) {
            const auto& c = colours[s.pixels[i]];
            for (int k = 0; k < 3; ++k) p.source[k][i] = c[k];
        }
        return;
    }
    render_snapshot_rgb24(s, p.text_machine, p.rgb);
    for (size_t i = 0; i < count; ++i) {
        const auto c = convert(&p.rgb[3 * i]);
        for (int k = 0; k < 3; ++k) p.source[k][i] = c[k];
    }
}

}  // namespace

std::array<uint16_t, 3> rgb_to_yuv709(uint8_t r, uint8_t g, uint8_t b) {
    constexpr double kr = 0.2126, kb = 0.0722, kg = 1.0 - kr - kb;
    const double y = (kr * r + kg * g + kb * b) / 255.0;
    // The divisors bring cb and cr into -0.5 to 0.5. Pure blue has y = 0.0722, so cb is 0.9278 /
    // 1.8556 = 0.5, stored as 240 * 256 = 61440.
    const double cb = (b / 255.0 - y) / (2.0 * (1.0 - kb));
    const double cr = (r / 255.0 - y) / (2.0 * (1.0 - kr));
    return {fixed_8_8(16.0 + 219.0 * y), fixed_8_8(128.0 + 224.0 * cb), fixed_8_8(128.0 + 224.0 * cr)};
}

VideoPainter make_video_painter(VideoPixels pixels, int width, int height) {
    VideoPainter p;
    p.pixels = pixels;
    p.width = width;
    p.height = height;
    return p;
}

void paint_video_frame(VideoPainter& p, const DisplaySnapshot& s, const VideoPlanes& out) {
    const int slot = mode_slot(s);
    SharpScaler& full = scaler_for(p.full[slot], s, p.width, p.height);
    if (p.pixels == VideoPixels::rgb24) {
        render_snapshot_rgb24(s, p.text_machine, p.rgb);
        sharp_scale_rgb24(full, p.rgb, out.data[0], out.linesize[0]);
        return;
    }
    fill_source_planes(p, s);
    if (p.pixels == VideoPixels::gbr) {
        for (int k = 0; k < 3; ++k) sharp_scale_plane(full, p.source[k], out.data[k], out.linesize[k]);
        return;
    }
    sharp_scale_plane(full, p.source[0], out.data[0], out.linesize[0]);
    // Colour is scaled straight from the source planes, not from scaled output. A 1440x1080 video
    // gets 720x540 colour planes.
    SharpScaler& half = scaler_for(p.half[slot], s, p.width / 2, p.height / 2);
    for (int k = 1; k < 3; ++k) sharp_scale_plane(half, p.source[k], out.data[k], out.linesize[k]);
}

}  // namespace hollomer
