#include "host/window/surface_picture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hollomer {

PictureMap map_picture(const PictureRect& picture) {
    PictureMap map;
    map.picture = picture;
    if (picture.width <= 0 || picture.height <= 0) return map;
    for (int x = 0; x < picture.width; ++x) ++map.columns[static_cast<size_t>((2 * x + 1) * screen_width / (2 * picture.width))];
    int y = 0;
    for (int row = 0; row <= screen_height; ++row) {
        while (y < picture.height && (2 * y + 1) * screen_height / (2 * picture.height) < row) ++y;
        map.first_row[static_cast<size_t>(row)] = y;
    }
    map.first_row[screen_height] = picture.height;
    return map;
}

namespace {

// One display row into one window row, each pixel `Step` times.
template <int Step>
void stretch_row(const uint8_t* in, const std::array<uint32_t, 256>& colours, uint32_t* out) {
    for (int x = 0; x < screen_width; ++x, out += Step) {
        const uint32_t c = colours[in[x]];
        for (int k = 0; k < Step; ++k) out[k] = c;
    }
}

// The same for any width: each display column as often as the map says.
void stretch_row_mapped(const uint8_t* in, const std::array<uint32_t, 256>& colours, const PictureMap& map,
                        uint32_t* out) {
    for (int x = 0; x < screen_width; ++x) {
        const uint32_t c = colours[in[x]];
        for (int k = map.columns[static_cast<size_t>(x)]; k > 0; --k) *out++ = c;
    }
}

// A window row copied to another with stores that bypass the cache: the picture is read by
// the display server, not by this program, and most of it is such copies.
void copy_row(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    int i = 0;
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint32_t));
#endif
}

using RowStretch = void (*)(const uint8_t*, const std::array<uint32_t, 256>&, uint32_t*);

// The stretch for a picture whose width is a whole number of display widths.
RowStretch whole_step_stretch(const PictureMap& map) {
    const int step = map.picture.width / screen_width;
    if (step * screen_width != map.picture.width) return nullptr;
    switch (step) {
        case 1: return stretch_row<1>;
        case 2: return stretch_row<2>;
        case 3: return stretch_row<3>;
        case 4: return stretch_row<4>;
        case 5: return stretch_row<5>;
        case 6: return stretch_row<6>;
        case 7: return stretch_row<7>;
        case 8: return stretch_row<8>;
        default: return nullptr;
    }
}

}  // namespace

void draw_mode13h_rows(std::span<const uint8_t> vga, const std::array<uint32_t, 256>& colours,
                       const PictureMap& map, PixelTarget target, int first, int end) {
    const PictureRect& p = map.picture;
    const RowStretch stretch = whole_step_stretch(map);
    for (int row = first; row < end; ++row) {
        const int top = map.first_row[static_cast<size_t>(row)];
        const int bottom = map.first_row[static_cast<size_t>(row) + 1];
        if (top >= bottom) continue;
        uint32_t* line = target.pixels + static_cast<ptrdiff_t>(p.y + top) * target.pitch + p.x;
        const uint8_t* in = vga.data() + row * screen_width;
        if (stretch) stretch(in, colours, line);
        else stretch_row_mapped(in, colours, map, line);
        for (int y = top + 1; y < bottom; ++y) copy_row(line + static_cast<ptrdiff_t>(y - top) * target.pitch, line, p.width);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void changed_rows(std::span<const uint8_t> before, std::span<const uint8_t> now, std::vector<RowRun>& runs) {
    runs.clear();
    for (int row = 0; row < screen_height; ++row) {
        const size_t at = static_cast<size_t>(row) * screen_width;
        if (std::memcmp(before.data() + at, now.data() + at, screen_width) == 0) continue;
        if (!runs.empty() && runs.back().end == row) ++runs.back().end;
        else runs.push_back({row, row + 1});
    }
}

}  // namespace hollomer
