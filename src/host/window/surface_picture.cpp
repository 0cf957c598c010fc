// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/surface_picture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hollomer {

// Each boundary is found in one forward walk: x only grows, passing the window columns whose
// centre falls before the display column. (2x + 1) * 320 / (2 * width) is that centre, (x + 0.5) *
// 320 / width, in whole numbers. At width 480 the centres of x = 0, 1, 2, 3 fall in display
// columns 0, 1, 1, 2, so the boundaries begin 0, 1, 3, 4.
PictureMap map_picture(const PictureRect& picture) {
    PictureMap map;
    map.picture = picture;
    // All boundaries stay 0, so draw_mode13h_rows finds a width of 0 and draws nothing.
    if (picture.width <= 0 || picture.height <= 0) return map;
    int x = 0;
    for (int column = 0; column <= screen_width; ++column) {
        while (x < picture.width && (2 * x + 1) * screen_width / (2 * picture.width) < column) ++x;
        map.first_column[static_cast<size_t>(column)] = x;
    }
    // Every centre lies below 320, so the walk has already arrived here; the last boundary must
    // equal the width for the right edge to be covered.
    map.first_column[screen_width] = picture.width;
    // Rows work the same way: at height 480 the first display rows get 2, 3 and 2 window rows.
    int y = 0;
    for (int row = 0; row <= screen_height; ++row) {
        while (y < picture.height && (2 * y + 1) * screen_height / (2 * picture.height) < row) ++y;
        map.first_row[static_cast<size_t>(row)] = y;
    }
    map.first_row[screen_height] = picture.height;
    return map;
}

namespace {

// Display pixels [first, end) of a row into one window row, each `Step` times; out is where
// the first goes.
template <int Step>
void stretch_row(const uint8_t* in, const std::array<uint32_t, 256>& colours, const PictureMap&, int first, int end,
                 uint32_t* out) {
    // Step is known at compile time, so the inner loop can be unrolled. The unnamed map parameter
    // only makes the signature fit RowStretch.
    for (int x = first; x < end; ++x, out += Step) {
        const uint32_t c = colours[in[x]];
        for (int k = 0; k < Step; ++k) out[k] = c;
    }
}

// The same for any width: each display column as often as the map says.
void stretch_row_mapped(const uint8_t* in, const std::array<uint32_t, 256>& colours, const PictureMap& map, int first,
                        int end, uint32_t* out) {
    for (int x = first; x < end; ++x) {
        const uint32_t c = colours[in[x]];
        // The count is 0 for a display column with no window column, as in pictures narrower than
        // 320; out then stays where it is.
        for (int k = map.first_column[static_cast<size_t>(x) + 1] - map.first_column[static_cast<size_t>(x)]; k > 0; --k)
            *out++ = c;
    }
}

// A window row copied to another with stores that bypass the cache: the picture is read by
// the display server, not by this program, and most of it is such copies.
void copy_row(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    int i = 0;
    // _mm_stream_si128 needs a 16-byte aligned destination, so up to three words go singly first.
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    // The source is loaded unaligned, since a pitch that is no multiple of four words leaves the
    // two rows aligned differently.
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint32_t));
#endif
}

using RowStretch = void (*)(const uint8_t*, const std::array<uint32_t, 256>&, const PictureMap&, int, int, uint32_t*);

// The stretch for a picture whose width is a whole number of display widths.
RowStretch whole_step_stretch(const PictureMap& map) {
    const int step = map.picture.width / screen_width;
    // Width 960 gives step 3 and stretch_row<3>; width 1000 also divides to 3, but 3 * 320 is not
    // 1000, so the map decides. Below 320 the step is 0 and the map decides too.
    if (step * screen_width != map.picture.width) return stretch_row_mapped;
    switch (step) {
        case 1: return stretch_row<1>;
        case 2: return stretch_row<2>;
        case 3: return stretch_row<3>;
        case 4: return stretch_row<4>;
        case 5: return stretch_row<5>;
        case 6: return stretch_row<6>;
        case 7: return stretch_row<7>;
        case 8: return stretch_row<8>;
        // Larger whole steps give the same pixels through the map, only without a loop made for
        // them.
        default: return stretch_row_mapped;
    }
}

}  // namespace

void draw_mode13h_rows(std::span<const uint8_t> vga, const std::array<uint32_t, 256>& colours,
                       const PictureMap& map, PixelTarget target, const RowRun& run) {
    const PictureRect& p = map.picture;
    const RowStretch stretch = whole_step_stretch(map);
    const int left = map.first_column[static_cast<size_t>(run.first_column)];
    // end_column may be 320, which is why the map holds one boundary more than there are columns.
    const int width = map.first_column[static_cast<size_t>(run.end_column)] - left;
    if (width <= 0) return;
    for (int row = run.first; row < run.end; ++row) {
        const int top = map.first_row[static_cast<size_t>(row)];
        const int bottom = map.first_row[static_cast<size_t>(row) + 1];
        // In a picture lower than 200 some display rows have no window row.
        if (top >= bottom) continue;
        uint32_t* line = target.pixels + static_cast<ptrdiff_t>(p.y + top) * target.pitch + p.x + left;
        // Colours are looked up once per display row; the window rows below it are copies of this
        // one.
        stretch(vga.data() + row * screen_width, colours, map, run.first_column, run.end_column, line);
        for (int y = top + 1; y < bottom; ++y) copy_row(line + static_cast<ptrdiff_t>(y - top) * target.pitch, line, width);
    }
#if defined(__SSE2__)
    // Streamed stores are weakly ordered. One fence after all the rows puts them ahead of whatever
    // the caller stores next.
    _mm_sfence();
#endif
}

void changed_rows(std::span<const uint8_t> before, std::span<const uint8_t> now, std::vector<RowRun>& runs) {
    runs.clear();
    for (int row = 0; row < screen_height; ++row) {
        const uint8_t* a = before.data() + static_cast<size_t>(row) * screen_width;
        const uint8_t* b = now.data() + static_cast<size_t>(row) * screen_width;
        // Only a row that differs gets past this, and that is what stops the two scans below
        // inside the row.
        if (std::memcmp(a, b, screen_width) == 0) continue;
        int first = 0, end = screen_width;
        while (a[first] == b[first]) ++first;
        while (a[end - 1] == b[end - 1]) --end;
        // A row directly below the last run joins it, and the columns widen to hold both. Row 5
        // with columns [10, 21) and row 6 with [100, 101) become rows [5, 7), columns [10, 101),
        // unchanged pixels between them included.
        if (!runs.empty() && runs.back().end == row) {
            RowRun& run = runs.back();
            ++run.end;
            run.first_column = std::min(run.first_column, first);
            run.end_column = std::max(run.end_column, end);
        } else {
            runs.push_back({row, row + 1, first, end});
        }
    }
}

}  // namespace hollomer
