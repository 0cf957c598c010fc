// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the built archive's content: each entry is what its scene needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "music/music.h"
#include "music/music_state.h"
#include "platform/clock.h"
#include "runtime/run_state.h"
#include "runtime/trig.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/sound_hardware.h"
#include "resources/archive.h"
#include "resources/font.h"
#include "resources/palette.h"
#include "resources/palette_merge.h"

namespace hollomer {
namespace {

// Reads entries back out of the archive in the build directory and checks their bytes against the
// limits the scenes work within. A shared fixture opens the archive into the run state, and its
// helpers strip each kind of header so that tests see plain pixels, glyphs or words. Scene text is
// pushed through the demo's own draw_text and merge_palettes, and the song through its own player
// on recorded sound hardware, so these tests depend on that code as well as on the data. Tests
// that index into an entry assert its size first, since a missing entry comes back empty.
constexpr const char* archive_dir = HOLLOMER_BUILD_DIR;

// The built archive opened as the run-wide archive, as the demo opens it.
class BuiltArchive : public ::testing::Test {
protected:
    // The machine and run state are reset before the archive is opened, because the open file
    // lives in the run state. The directory must also be set before dos_open, which is given only
    // a bare file name.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(std::string(archive_dir) + "/HOLLOMER.BIN"))
            << "build the archive first (target archive)";
        reset_machine(TimeSource::virtual_time);
        reset_run_state();
        set_dos_directory(archive_dir);
        std::string error;
        ASSERT_TRUE(dos_open(run_state().archive, "HOLLOMER.BIN", error)) << error;
    }
    void TearDown() override {
        dos_close(run_state().archive);
        // The DOS directory was pointed at the build directory in SetUp; this puts it back to the
        // current directory for whatever test runs next.
        set_dos_directory(".");
    }

    // Returns the raw bytes of an entry, header included. A missing name records a failure and
    // yields an empty vector. ADD_FAILURE and EXPECT are used because the fatal ASSERT macros
    // cannot be used in a function that returns a value, so callers must still check the size
    // before indexing.
    static std::vector<uint8_t> entry(const std::string& name) {
        ArchiveEntry e;
        if (!archive_lookup(run_state().archive, name, e)) {
            ADD_FAILURE() << name << " is missing";
            return {};
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(e.data_length));
        dos_seek(run_state().archive, e.data_offset + 1);
        EXPECT_EQ(dos_read(run_state().archive, bytes), e.data_length) << name << " is truncated";
        return bytes;
    }
    // Drops the 7 bytes in front of a .GFX entry's data. An entry shorter than that gives an empty
    // vector rather than an iterator past the end. FLAG.GFX has no such header and is read with
    // entry() instead.
    static std::vector<uint8_t> payload(const std::string& name) {
        std::vector<uint8_t> e = entry(name);
        return e.size() >= 7 ? std::vector<uint8_t>(e.begin() + 7, e.end()) : std::vector<uint8_t>{};
    }
    // Goes through load_palette rather than entry(), so the colours tested are what the demo's
    // loader produces. The palette starts zeroed.
    static Palette palette(const std::string& name) {
        Palette p{};
        load_palette(name, p);
        return p;
    }
    // Skips 5 bytes, which leaves the cell width, cell height, first and last character code, and
    // then the glyph pixels.
    static std::vector<uint8_t> font() {
        std::vector<uint8_t> e = entry("DEMOFONT.BMF");
        return e.size() > 5 ? std::vector<uint8_t>(e.begin() + 5, e.end()) : std::vector<uint8_t>{};
    }
};

// Sums the three components of entry e, so thresholds in the tests below are on the sum and not on
// one component.
int brightness(const Palette& p, int e) { return p[3 * e] + p[3 * e + 1] + p[3 * e + 2]; }
// Reads the i-th little-endian word; i counts words, not bytes. The bytes 0x00, 0x0A give 0x0A00 =
// 2560. The result is 0 to 65535, so callers that expect signed values cast it to int16_t.
int word_at(const std::vector<uint8_t>& b, size_t i) { return b[2 * i] | b[2 * i + 1] << 8; }

// Entries with a fixed layout must match to the byte. Those whose length depends on their content
// only have to stay under a cap or be longer than their header.
TEST_F(BuiltArchive, HoldsEveryEntryAtItsSize) {
    struct Size {
        const char* name;
        size_t bytes;
    };
    // The sums keep header and data apart: TITLE.GFX is 7 bytes, then 4 bytes of dimensions and
    // 320 x 200 pixels, so 7 + 64004. FLAG.GFX is 200 x 104 words, 41600 bytes.
    const Size sizes[] = {{"CONFIG.SCR", 4000}, {"END.SCR", 4000},    {"TITLE.PAL", 768},  {"SPACE.PAL", 768},
                          {"BALL.PAL", 768},    {"FLOOR.PAL", 768},   {"PLASMA.PAL", 768}, {"FLAG.PAL", 768},
                          {"TITLE.GFX", 7 + 64004}, {"BINARY.GFX", 7 + 88}, {"FLOOR.GFX", 7 + 8192},
                          {"FLAG.GFX", 41600}};
    for (const auto& s : sizes) EXPECT_EQ(entry(s.name).size(), s.bytes) << s.name;
    // At most 4 bytes of dimensions and 20 x 19 pixels, 384 bytes, after the 7-byte header.
    EXPECT_LE(entry("BALL.GFX").size(), 7u + 384u);
    EXPECT_GT(entry("DEMOFONT.BMF").size(), 9u);
    EXPECT_GT(entry("VECTORS.DAT").size(), 4u);
    EXPECT_GT(entry("GREETZ.DAT").size(), 2u);
    const std::string song = std::string(archive_dir) + "/assets/HOLLOMER.FMT";
    // The song's size is compared with its source file, and only when that file is present in the
    // build's assets directory.
    if (std::filesystem::exists(song)) { EXPECT_EQ(entry("HOLLOMER.FMT").size(), std::filesystem::file_size(song)); }
}

// Walks the printable characters 32 to 126 column by column. A glyph's width is one past its last
// column with a pixel, and the collected widths, shapes and pixel values are judged together at
// the end.
TEST_F(BuiltArchive, FontIsProportionalWithContiguousGlyphsAndFewValues) {
    EXPECT_GT(font_size("DEMOFONT.BMF"), 0);
    const std::vector<uint8_t> f = font();
    ASSERT_GE(f.size(), 4u);
    const int w = f[0], h = f[1], first = f[2], last = f[3];
    EXPECT_LE(h, 8);
    EXPECT_LE(first, 32);
    EXPECT_GE(last, 126);
    // The glyphs must fill the rest of the data exactly, w * h bytes for each code from first to
    // last. The pointer arithmetic below relies on this.
    ASSERT_EQ(f.size(), 4u + static_cast<size_t>(last - first + 1) * w * h);
    std::set<int> values, widths;
    std::set<std::vector<uint8_t>> shapes;
    for (int c = 32; c <= 126; ++c) {
        // Glyphs follow the 4 header bytes in code order. With first = 32 and 8 x 8 cells, 'A'
        // (65) starts at 4 + 33 * 64 = 2116. Pixels are stored by column, so a pixel is at col * h
        // + row.
        const uint8_t* g = &f[4 + static_cast<size_t>(c - first) * w * h];
        int width = 0;
        bool ended = false;
        for (int col = 0; col < w; ++col) {
            bool any = false;
            for (int row = 0; row < h; ++row)
                if (g[col * h + row]) {
                    any = true;
                    values.insert(g[col * h + row]);
                }
            if (any) {
                // Once an empty column has been seen, another filled one means a gap inside the
                // glyph. A width taken from the first empty column would then cut the glyph off.
                EXPECT_FALSE(ended) << "glyph " << c << " has an empty column inside it";
                width = col + 1;
            } else {
                ended = true;
            }
        }
        if (c == ' ') {
            EXPECT_EQ(width, 0) << "the space has pixels";
            continue;
        }
        EXPECT_GT(width, 0) << "glyph " << c << " is empty";
        // At least one empty column must remain at the right of the cell.
        EXPECT_LT(width, w) << "glyph " << c << " leaves no empty column";
        widths.insert(width);
        // The set insert reports false when the same w * h bytes are already there, which catches
        // two characters that share one drawing.
        EXPECT_TRUE(shapes.insert(std::vector<uint8_t>(g, g + w * h)).second) << "glyph " << c << " repeats another";
    }
    EXPECT_GE(widths.size(), 4u) << "the font is not proportional";
    EXPECT_LE(values.size(), 3u);
    // Text is drawn with colour offsets up to 208, in the greetings. Values below 48 keep the sum
    // inside a byte: 208 + 47 = 255.
    EXPECT_LT(*values.rbegin(), 48);
}

// Each scene's pairs of text lines, drawn and merged as the scene does it.
struct TextPair {
    const char* scene;
    const char* palette;
    // The limit is the number of palette entries the merge may use, and height is the number of
    // rows in the strip, 320 pixels wide, that holds the text. With offset 192 and limit 64 the
    // flag's text gets entries 192 to 255, above the flag's own colours.
    int colour_offset, limit, height;
    std::vector<std::pair<const char*, std::array<int, 2>>> a, b;   // text, (x, y)
};

// The middle poem line appears in two pairs because it is merged once with the line before it and
// once with the line after it. Each pair can run out of colours on its own.
std::vector<TextPair> scene_text_pairs() {
    return {
        {"intro credits", "TITLE.PAL", 0, 256, 200,
         {{"a Corvid Lab production", {74, 95}}}, {{"graphics, music, and coding by Tessel", {40, 95}}}},
        {"space poem 1+2", "SPACE.PAL", 0, 64, 8,
         {{"somewhere between space and time", {43, 0}}}, {{"there lies a dimension with no limits", {40, 0}}}},
        {"space poem 2+3", "SPACE.PAL", 0, 64, 8,
         {{"there lies a dimension with no limits", {40, 0}}}, {{"where imagination becomes reality", {49, 0}}}},
        {"flag memorial", "FLAG.PAL", 192, 64, 16,
         {{"in memory of the victims", {80, 0}}, {"september 11, 2001", {100, 8}}},
         {{"united we stand", {107, 0}}, {"united we fight", {109, 8}}}},
    };
}

// Draws the lines into one zeroed image, so 0 means that no text covers the pixel. The clip bounds
// lie just outside the image: columns -1 and 320, rows -1 and the pair's height.
std::vector<uint8_t> draw_lines(const std::vector<std::pair<const char*, std::array<int, 2>>>& lines, const TextPair& pair,
                                const std::vector<uint8_t>& font) {
    std::vector<uint8_t> image(320 * static_cast<size_t>(pair.height), 0);
    for (const auto& [text, at] : lines) {
        int16_t x = static_cast<int16_t>(at[0]);
        draw_text(text, x, static_cast<int16_t>(at[1]), TextClip{-1, -1, 320, static_cast<int16_t>(pair.height)},
                  static_cast<int16_t>(pair.colour_offset), 0, 1, font, image);
    }
    return image;
}

// Draws both texts of a pair, merges them into one image with two palettes, and compares each
// pixel's colour with the image it came from.
TEST_F(BuiltArchive, SceneTextFitsItsMergesAndShowsInItsColours) {
    const std::vector<uint8_t> f = font();
    for (const auto& pair : scene_text_pairs()) {
        const Palette pal = palette(pair.palette);
        const std::vector<uint8_t> a = draw_lines(pair.a, pair, f), b = draw_lines(pair.b, pair, f);
        std::set<std::pair<int, int>> pairs;
        // The merged image needs one colour per distinct pair of values at the same pixel, ground
        // and overlaps included. That count, not the number of text colours, is what must fit the
        // limit.
        for (size_t i = 0; i < a.size(); ++i) pairs.insert({a[i], b[i]});
        // Strictly less, because entry 0 is not available as a merged colour: the check below
        // takes a 0 in the merged image as a pixel the merge did not reach. A limit of 64
        // therefore allows 63 pairs.
        EXPECT_LT(pairs.size(), static_cast<size_t>(pair.limit)) << pair.scene;
        // The merge completes: the merged image shows exactly A under one palette, B under the other.
        std::vector<uint8_t> merged(a.size(), 0);
        Palette out_a{}, out_b{};
        merge_palettes(pair.limit, static_cast<int32_t>(a.size()), a, pal, b, pal, merged, out_a, out_b);
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_NE(merged[i], 0) << pair.scene << ": the merge stopped at pixel " << i;
            for (int c = 0; c < 3; ++c) {
                // Colours are compared rather than indices, since the merge gives its own numbers
                // to the pairs.
                ASSERT_EQ(out_a[3 * merged[i] + c], pal[3 * a[i] + c]) << pair.scene << " pixel " << i;
                ASSERT_EQ(out_b[3 * merged[i] + c], pal[3 * b[i] + c]) << pair.scene << " pixel " << i;
            }
        }
        // Every text pixel shows, brighter than the ground (entry 0) it stands on.
        for (const auto* image : {&a, &b})
            for (uint8_t v : *image)
                if (v) { ASSERT_GT(brightness(pal, v), brightness(pal, 0) + 12) << pair.scene << " colour " << int(v); }
    }
}

// Measures the leftmost and rightmost drawn columns of each line. Columns run from 0 to 319, so
// the centre is 159.5; a line covering 74 to 245 hits it exactly, and 12 pixels either way are
// allowed.
TEST_F(BuiltArchive, SceneLinesAreRoughlyCentred) {
    const std::vector<uint8_t> f = font();
    for (const auto& pair : scene_text_pairs())
        for (const auto* lines : {&pair.a, &pair.b})
            for (const auto& line : *lines) {
                TextPair one = pair;
                // Each line is drawn alone at row 0 in a full-height image, so its neighbour in
                // the same strip cannot widen the measured extent.
                one.height = 200;
                const std::vector<uint8_t> image = draw_lines({{line.first, {line.second[0], 0}}}, one, f);
                int left = 320, right = -1;
                for (size_t i = 0; i < image.size(); ++i)
                    if (image[i]) {
                        left = std::min(left, static_cast<int>(i % 320));
                        right = std::max(right, static_cast<int>(i % 320));
                    }
                EXPECT_NEAR((left + right) / 2.0, 159.5, 12.0) << line.first;
            }
}

// Entries 1 to 31 serve the text, digits and logo and must not be black. Entries 32 to 255 are the
// heat ramp, which may stay level but not dip.
TEST_F(BuiltArchive, TitlePaletteHoldsTextDigitsLogoAndAFireRamp) {
    const Palette p = palette("TITLE.PAL");
    EXPECT_EQ(brightness(p, 0), 0);
    EXPECT_LE(brightness(p, 32), 3) << "the coldest fire is black or nearly";
    for (int e = 33; e <= 255; ++e) EXPECT_GE(brightness(p, e), brightness(p, e - 1)) << "the heat ramp dips at " << e;
    EXPECT_GE(brightness(p, 255), 180) << "the hottest fire is white-hot";
    // Reds lead: the ramp goes through red and orange, not through grey.
    EXPECT_GT(p[3 * 80], p[3 * 80 + 1] + 20);
    for (int e = 1; e <= 31; ++e) EXPECT_GT(brightness(p, e), 0) << "entry " << e;
}

// The digits cover 20 rows of 8 pixels from y = 24, so the last row ends at 183. The picture must
// stay within that band and fill enough of it for the digits to show its outline.
TEST_F(BuiltArchive, TitlePictureIsAFullScreenLogoFillingTheDigitBand) {
    const std::vector<uint8_t> t = payload("TITLE.GFX");
    ASSERT_EQ(t.size(), 64004u);
    // The width word is in bits, 320 * 8 = 2560, while the height is in rows. Pixels start after
    // these 4 bytes.
    EXPECT_EQ(word_at(t, 0), 2560);
    EXPECT_EQ(word_at(t, 1), 200);
    const Palette p = palette("TITLE.PAL");
    int filled = 0, rows_used = 0;
    std::set<int> colours;
    for (int r = 0; r < 20; ++r) {
        int in_row = 0;
        for (int y = 24 + 8 * r; y < 32 + 8 * r; ++y)
            for (int x = 0; x < 320; ++x) in_row += t[4 + 320 * y + x] != 0;
        filled += in_row;
        // A digit row counts as used when more than 128 of its 2560 pixels, one twentieth, belong
        // to the logo.
        rows_used += in_row > 320 * 8 / 20;
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = t[4 + 320 * y + x];
            if (!v) continue;
            colours.insert(v);
            EXPECT_TRUE(y >= 24 && y <= 183) << "the logo leaves the digit band at row " << y;
            ASSERT_GT(brightness(p, v), 0) << "a logo pixel is black";
        }
    // A quarter of the band's 320 x 160 pixels, so more than 12800.
    EXPECT_GT(filled, 320 * 160 / 4) << "the silhouette is too thin for the digits";
    EXPECT_GE(rows_used, 16) << "too few digit rows cross the logo";
    EXPECT_GE(colours.size(), 16u) << "the logo is not shaded";
}

// The entry holds two records of 44 bytes: 4 bytes of dimensions (5 * 8 = 40 bits wide, 8 rows)
// and 40 pixels.
TEST_F(BuiltArchive, BinaryDigitsAreTwoSolidGlyphs) {
    const std::vector<uint8_t> d = payload("BINARY.GFX");
    ASSERT_EQ(d.size(), 88u);
    const Palette p = palette("TITLE.PAL");
    std::vector<uint8_t> glyphs[2];
    for (int k = 0; k < 2; ++k) {
        const std::vector<uint8_t> rec(d.begin() + 44 * k, d.begin() + 44 * (k + 1));
        EXPECT_EQ(word_at(rec, 0), 40);
        EXPECT_EQ(word_at(rec, 1), 8);
        glyphs[k].assign(rec.begin() + 4, rec.end());
        // A glyph pixel of 0 would punch a lasting hole in the title's silhouette.
        for (uint8_t v : glyphs[k]) EXPECT_NE(v, 0) << "digit " << k;
        // The extremes are found by brightness, not by index, because entry numbers need not
        // follow brightness in the part of the palette the glyphs use.
        const auto [lo, hi] = std::minmax_element(glyphs[k].begin(), glyphs[k].end(),
                                                  [&](uint8_t x, uint8_t y) { return brightness(p, x) < brightness(p, y); });
        EXPECT_GT(brightness(p, *hi), brightness(p, *lo) + 40) << "digit " << k << " does not stand out";
    }
    EXPECT_NE(glyphs[0], glyphs[1]);
}

// Gathers pixel count, centre of mass, brightest pixel and distinct colours in one pass over the
// sprite, then checks size, position and shading.
TEST_F(BuiltArchive, BallIsAShadedSphereInsideTheStarFieldWindow) {
    const std::vector<uint8_t> b = payload("BALL.GFX");
    ASSERT_GE(b.size(), 4u);
    // The width word is in bits, so 160 gives 20 pixels; only the low byte of the height is read.
    const int w = word_at(b, 0) / 8, h = b[2];
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 19);
    ASSERT_EQ(b.size(), 4u + static_cast<size_t>(w) * h);
    const Palette p = palette("BALL.PAL");
    int inside = 0;
    double cx = 0, cy = 0;
    int brightest = -1, bx = 0, by = 0;
    std::set<int> shades;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = b[4 + y * w + x];
            if (!v) continue;
            // The stored sprite is 20 x 19, so its last column and its last two rows have to be
            // empty.
            EXPECT_TRUE(x <= 18 && y <= 16) << "ball pixel outside the 19x17 window at " << x << "," << y;
            EXPECT_GE(v, 2) << "colours 0 and 1 stay black while the star field forms the ball";
            ++inside;
            cx += x;
            cy += y;
            shades.insert(v);
            // Strictly brighter, so among equally bright pixels the first in scan order, topmost
            // and then leftmost, is taken as the highlight.
            if (brightness(p, v) > brightest) brightest = brightness(p, v), bx = x, by = y;
        }
    EXPECT_LE(inside, 300);
    EXPECT_GE(inside, 150);
    EXPECT_NEAR(cx / inside, 10.0, 0.6) << "the sprite is drawn centred on (10, 8)";
    EXPECT_NEAR(cy / inside, 8.0, 0.6);
    EXPECT_LT(bx, 10) << "the highlight is on the upper left";
    EXPECT_LT(by, 8);
    EXPECT_GE(brightest, 170);
    EXPECT_GE(shades.size(), 20u) << "the ball is not shaded";
}

// Checks the stored shapes, the final held shape, and then the rotated morphs, where rounding can
// add to a coordinate.
TEST_F(BuiltArchive, BallShapesStayInsideTheProjectionLimits) {
    const std::vector<uint8_t> v = entry("VECTORS.DAT");
    ASSERT_GE(v.size(), 4u);
    // The casts restore the sign that word_at drops.
    const int frames = static_cast<int16_t>(word_at(v, 0)), points = static_cast<int16_t>(word_at(v, 1));
    EXPECT_GE(frames, 2);
    EXPECT_GE(points, 40);
    EXPECT_LE(points, 100);
    ASSERT_EQ(v.size(), 4u + 6u * frames * points);
    std::vector<std::vector<std::array<int, 3>>> shapes(frames);
    for (int k = 0; k < frames; ++k)
        for (int i = 0; i < points; ++i) {
            // An index in words: 2 for the counts, then x, y, z for each point, shape after shape.
            // With 64 points, the second shape starts at word 2 + 3 * 64 = 194.
            const size_t at = 2 + 3 * (static_cast<size_t>(k) * points + i);
            shapes[k].push_back({static_cast<int16_t>(word_at(v, at)), static_cast<int16_t>(word_at(v, at + 1)),
                                 static_cast<int16_t>(word_at(v, at + 2))});
        }
    for (int k = 0; k < frames; ++k)
        for (const auto& p : shapes[k]) EXPECT_LE(std::hypot(p[0], p[1], p[2]), 127.0) << "shape " << k + 1;
    // Rounds to the nearest whole number, halves to the even one in the default rounding mode, so
    // 0.5 becomes 0 and 1.5 becomes 2.
    const auto rnd = [](double x) { return static_cast<int>(std::nearbyint(x)); };
    // The shape the fly-in ends on is the last morph's 127th step, 1/128 short of the last
    // shape: no ball of it may lie in front of z = 0, where the distance falling to 1 would
    // bring it to depth 0.
    for (int i = 0; i < points; ++i) {
        const int from = shapes[frames - 2][i][2], to = shapes[frames - 1][i][2];
        // With a last z of 0, a previous z of 64 leaves 64 / 128 = 0.5, which rounds to 0 and
        // passes. A previous z of 65 leaves 0.508, which rounds to 1 and fails.
        EXPECT_LE(rnd(from + (to - from) * 127 / 128.0), 0) << "ball " << i << " of the held shape";
    }
    // Every shape on the way (the morphs included) turned through every angle the scene uses.
    build_trig_tables();
    const TrigTables& t = run_state().trig;
    int worst = 0;
    // Takes each pair of neighbouring shapes. The weight g goes from 0 to 128 in steps of 8, so
    // both end shapes are included.
    for (int k = 0; k + 1 < frames; ++k)
        for (int g = 0; g <= 128; g += 8)
            for (int n = 0; n < 360; ++n) {
                // The third angle runs against the first two. The remainder turns 360 into 0 when
                // n is 0.
                const int a1 = n, a3 = (360 - n) % 360;
                for (int i = 0; i < points; ++i) {
                    int q[3];
                    for (int c = 0; c < 3; ++c)
                        q[c] = rnd(shapes[k][i][c] + (shapes[k + 1][i][c] - shapes[k][i][c]) * g / 128.0);
                    // Turns about x, then y, then z, rounding to whole numbers after each turn. A
                    // true rotation keeps lengths, but rounding can push a point near 127 past it,
                    // so the 127 limit on the shapes alone does not settle this.
                    const int y1 = rnd(q[1] * t.cos[a1] - q[2] * t.sin[a1]), z1 = rnd(q[1] * t.sin[a1] + q[2] * t.cos[a1]);
                    const int x1 = rnd(q[0] * t.cos[a1] + z1 * t.sin[a1]);
                    const int x2 = rnd(x1 * t.cos[a3] - y1 * t.sin[a3]), y2 = rnd(x1 * t.sin[a3] + y1 * t.cos[a3]);
                    worst = std::max({worst, std::abs(x2), std::abs(y2)});
                }
            }
    EXPECT_LE(worst, 127);
}

// The song played once through by the demo's player on the FM chip, or on an MPU-401: the
// register writes or MIDI messages it makes.
std::vector<SoundEvent> play_song_once(MusicOutputKind kind) {
    // The archive is closed before reset_run_state and opened again after it, since its handle is
    // part of the state being reset. The full reset lets a second run on the other device start
    // from the same point.
    dos_close(run_state().archive);
    reset_machine(TimeSource::virtual_time);
    reset_run_state();
    reset_music();
    std::string error;
    EXPECT_TRUE(dos_open(run_state().archive, "HOLLOMER.BIN", error)) << error;
    // The output kind and port are set, and the recording hardware attached, before music_init.
    run_state().options.output_kind = kind;
    run_state().options.output_port = kind == MusicOutputKind::fm_chip ? 0x388 : 0x330;
    auto hardware = std::make_shared<SoundHardware>();
    attach_sound_hardware(hardware);
    // The player is expected to report success as -1, not 0.
    EXPECT_EQ(music_init(), -1);
    // Room for the pattern cells is reserved from the song's sizes before load_song is called.
    reserve_pattern_cells(run_state().pattern_cells, song_size("HOLLOMER.FMT", 0), song_size("HOLLOMER.FMT", 1));
    load_song("HOLLOMER.FMT");
    music_seek(0, 0);
    // Far ahead of every row's due time, so that each call plays the next row.
    pc().clock.now_us = static_cast<int64_t>(60000 * 1e6 / bios_tick_hz);
    // One tick per row: the number of orders times the rows in each.
    for (int row = 0; row < song().order_count * song().last_row; ++row) music_tick();
    return hardware->events;
}

// Plays the song on both devices and compares the notes in order, channel by channel. A constant
// difference between FM pitch and MIDI key is accepted; one that varies between notes or channels
// is not.
TEST_F(BuiltArchive, SongIsInTuneWithItselfOnTheFmChipAndOnMidi) {
    // Per melodic channel, the pitch of each FM key-on in semitones (MIDI key scale) from its
    // F-number and block and the pitch its operators sound at together: the greatest common
    // divisor of their two frequency multipliers (in halves: multiplier 0 is one half).
    constexpr int halves[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
    std::array<int, 8> multiplier_regs[2]{};
    std::map<int, std::vector<double>> fm;
    std::array<int, 8> low_fnum{};
    for (const SoundEvent& e : play_song_once(MusicOutputKind::fm_chip)) {
        if (e.kind != SoundEventKind::opl_register) continue;
        for (int c = 0; c < 8; ++c) {
            // The OPL operator registers come in groups of three with gaps between them. Channel 4
            // gives 1 + 8 = 9, so its two operators are at 0x29 and 0x2C.
            const int op = c % 3 + 8 * (c / 3);
            if (e.reg == 0x20 + op) multiplier_regs[0][c] = e.value & 15;
            if (e.reg == 0x23 + op) multiplier_regs[1][c] = e.value & 15;
        }
        if (e.reg >= 0xA0 && e.reg <= 0xA7) low_fnum[e.reg - 0xA0] = e.value;
        // Bit 0x20 is key-on, and each write with it set is counted as a note. The same register
        // holds the top two F-number bits and the block, so the low byte must have been remembered
        // from an earlier 0xA0 write.
        if (e.reg >= 0xB0 && e.reg <= 0xB7 && (e.value & 0x20)) {
            const int c = e.reg - 0xB0;
            const int fnum = low_fnum[c] | (e.value & 3) << 8, block = e.value >> 2 & 7;
            const double together =
                std::gcd(halves[multiplier_regs[0][c]], halves[multiplier_regs[1][c]]) / 2.0;
            // F-number 580 in block 4 gives 580 * 49716 / 65536 = 439.99 Hz. With both multipliers
            // at 1 the factor is 1 and the pitch comes out as key 69. Multipliers 0 and 1 give a
            // factor of one half, an octave lower.
            const double hz = fnum * 49716.0 / std::ldexp(1.0, 20 - block) * together;
            fm[c].push_back(69 + 12 * std::log2(hz / 440));
        }
    }
    std::map<int, std::vector<int>> midi;
    for (const SoundEvent& e : play_song_once(MusicOutputKind::mpu401))
        if (e.kind == SoundEventKind::midi_message && e.midi.size() == 3 && (e.midi[0] & 0xF0) == 0x90 &&
            (e.midi[0] & 15) != 9)
            midi[e.midi[0] & 15].push_back(e.midi[1]);

    // Channels may differ by whole octaves (each voice sits in its own register on either
    // device); what must agree is the interval left over, so that every chord keeps its notes.
    ASSERT_GE(midi.size(), 4u) << "melodic channels on MIDI";
    std::optional<double> reference;
    double lowest = 1e9, highest = -1e9;
    std::string channels;
    for (const auto& [c, keys] : midi) {
        // The notes are paired by position, so the counts must agree before the loop indexes both
        // lists. A channel without FM notes gets an empty list from the map and fails here.
        ASSERT_EQ(fm[c].size(), keys.size()) << "channel " << c << ": notes on FM and on MIDI";
        double channel_low = 1e9, channel_high = -1e9;
        for (size_t i = 0; i < keys.size(); ++i) {
            const double apart = fm[c][i] - keys[i];
            if (!reference) reference = apart;
            // Removes the whole octaves relative to the first note. With a reference of 0.05, a
            // difference of 12.10 is one octave away and becomes 0.10.
            const double within_octave = apart - 12 * std::nearbyint((apart - *reference) / 12);
            channel_low = std::min(channel_low, within_octave);
            channel_high = std::max(channel_high, within_octave);
        }
        channels += "\nchannel " + std::to_string(c) + ": " + std::to_string(channel_low) + " to " +
                    std::to_string(channel_high) + " (octaves apart from the first note's: " +
                    std::to_string(std::nearbyint((fm[c][0] - keys[0] - *reference) / 12)) + ")";
        lowest = std::min(lowest, channel_low);
        highest = std::max(highest, channel_high);
    }
    // The limit is on the spread over all channels together, so two channels that are each steady
    // but apart from one another also fail.
    EXPECT_LE(highest - lowest, 0.20) << "FM pitch minus MIDI key, in semitones, less whole octaves:"
                                      << channels;
}

// The floor is darkened by subtracting up to 20 from a texel. Texels must therefore be above 20,
// which keeps the result at 1 or more, and the 20 entries below each used colour must form a
// falling ramp.
TEST_F(BuiltArchive, FloorTextureDarkensWithinItsColours) {
    const std::vector<uint8_t> f = payload("FLOOR.GFX");
    ASSERT_EQ(f.size(), 8192u);
    const Palette p = palette("FLOOR.PAL");
    std::set<int> used;
    for (size_t i = 0; i < 4096; ++i) {
        const int v = word_at(f, i);
        ASSERT_GT(v, 20) << "texel " << i;
        ASSERT_LE(v, 255) << "texel " << i;
        used.insert(v);
    }
    EXPECT_GE(used.size(), 24u) << "the texture is too flat";
    for (int v : used)
        for (int k = 1; k <= 20; ++k) {
            // One step darker, never a different colour: each component falls or stays.
            for (int c = 0; c < 3; ++c) ASSERT_LE(p[3 * (v - k) + c], p[3 * (v - k + 1) + c]) << "texel " << v << " - " << k;
            // The single steps may stay level, so this makes sure that the full 20 steps do darken
            // the colour.
            ASSERT_LT(brightness(p, v - 20), brightness(p, v)) << "texel " << v << " does not darken";
        }
}

// Entries 1 to 191 form a loop in which 191 is followed by 1. Entry 0 is not part of it, and the
// highlight, border and text colours lie above.
TEST_F(BuiltArchive, PlasmaPaletteLoopsSmoothlyWithItsHighlightBorderAndText) {
    const Palette p = palette("PLASMA.PAL");
    for (int e = 1; e <= 191; ++e) {
        const int next = e == 191 ? 1 : e + 1;
        for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(p[3 * e + c] - p[3 * next + c]), 3) << "step " << e << " to " << next;
        // The division is on integers, so the three components must add up to at least 12.
        EXPECT_GE(brightness(p, e) / 4, 3) << "entry " << e << " vanishes at quarter brightness";
    }
    // The highlight is compared with the plasma at a quarter of its brightness, not at full.
    for (int e = 1; e <= 191; ++e) EXPECT_GT(brightness(p, 192), brightness(p, e) / 4 + 60);
    EXPECT_GT(brightness(p, 223), 60);
    EXPECT_GT(brightness(p, 213), 30);
    EXPECT_NE(brightness(p, 213), brightness(p, 223));
    // The greetings are drawn with colour offset 208, so font values 1 to 3 land on entries 209 to
    // 211.
    for (int v = 1; v <= 3; ++v) EXPECT_GT(brightness(p, 208 + v), 60) << "text colour " << 208 + v;
}

// The entry is a count word followed by lines of exactly 28 characters, without separators.
TEST_F(BuiltArchive, GreetingsFitTheirWindow) {
    const std::vector<uint8_t> g = entry("GREETZ.DAT");
    ASSERT_GE(g.size(), 2u);
    const int n = static_cast<int16_t>(word_at(g, 0));
    EXPECT_GE(n, 12);
    ASSERT_EQ(g.size(), 2u + 28u * n);
    const std::vector<uint8_t> f = font();
    for (int i = 0; i < n; ++i) {
        const std::string line(g.begin() + 2 + 28 * i, g.begin() + 2 + 28 * (i + 1));
        for (char c : line) EXPECT_TRUE(c >= 32 && c <= 126) << "line " << i + 1;
        std::vector<uint8_t> image(320 * 200, 0);
        int16_t x = 76;
        // The clip is the whole screen and not the window, so that a line which is too wide shows
        // up as pixels outside columns 76 to 242 instead of being cut off.
        draw_text(line, x, 0, TextClip{-1, -1, 320, 200}, 208, 0, 1, f, image);
        for (size_t p = 0; p < image.size(); ++p)
            if (image[p]) { ASSERT_TRUE(p % 320 >= 76 && p % 320 <= 242) << "line " << i + 1 << " leaves the window"; }
    }
    const std::string last(g.end() - 28, g.end());
    EXPECT_NE(last.find_first_not_of(' '), std::string::npos) << "the closing line is blank";
}

// Checks the shading room around each colour in use, then recognises the flag itself by colour:
// stripes along one column and stars by flood fill.
TEST_F(BuiltArchive, FlagHasStripesStarsAndShadingRamps) {
    const std::vector<uint8_t> f = entry("FLAG.GFX");
    ASSERT_EQ(f.size(), 41600u);
    const Palette p = palette("FLAG.PAL");
    EXPECT_EQ(brightness(p, 0), 0) << "the screen around the flag is entry 0";
    const auto at = [&](int x, int y) { return word_at(f, 200 * static_cast<size_t>(y) + x); };
    std::set<int> used;
    for (int y = 0; y < 104; ++y)
        for (int x = 0; x < 200; ++x) used.insert(at(x, y));
    for (int v : used) {
        // Shading moves a value by up to 3 * 4 = 12 either way. The shifted value must stay within
        // 1 to 191, clear of the background at 0 and the text colours from 192.
        ASSERT_GE(v - 12, 1) << "value " << v;
        ASSERT_LE(v + 12, 191) << "value " << v;
        // v - 4s for s = 3 .. -3: the same colour, ever brighter.
        for (int s = 3; s > -3; --s) {
            // For v = 100 the pairs run 88 and 92, 92 and 96, up to 108 and 112.
            const int dim = v - 4 * s, lit = v - 4 * (s - 1);
            EXPECT_LT(brightness(p, dim), brightness(p, lit)) << "value " << v << " shift " << s;
            // The same colour means that all components grow by the same ratio. From (20, 10, 10)
            // to (22, 11, 11) the sums are 40 and 44, the scale is 1.1, and each component fits.
            // The max avoids dividing by zero for a black entry.
            const double scale = static_cast<double>(brightness(p, lit)) / std::max(1, brightness(p, dim));
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[3 * lit + c], p[3 * dim + c] * scale, 2.5) << "value " << v << " shift " << s;
        }
    }
    const auto red = [&](int x, int y) { const int v = at(x, y); return p[3 * v] > p[3 * v + 1] + 15; };
    const auto blue = [&](int x, int y) { const int v = at(x, y); return p[3 * v + 2] > p[3 * v] + 10; };
    // White is judged against pixel (1, 1), which therefore has to be canton ground and not part
    // of a star.
    const auto white = [&](int x, int y) { return brightness(p, at(x, y)) > brightness(p, at(1, 1)) + 40; };
    // Counts colour changes down column 190, to the right of the canton. Thirteen stripes mean
    // twelve changes, so the count starts at 1.
    int stripes = 1;
    for (int y = 1; y < 104; ++y) stripes += red(190, y) != red(190, y - 1);
    EXPECT_EQ(stripes, 13);
    EXPECT_TRUE(red(190, 0));
    EXPECT_TRUE(red(190, 103));
    EXPECT_TRUE(blue(2, 2));
    EXPECT_FALSE(blue(90, 2));
    // Fifty stars: patches of light in the canton, touching at edges or corners.
    std::vector<int> seen(200 * 104, 0);
    int stars = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 79; ++x) {
            if (!white(x, y) || seen[200 * y + x]) continue;
            ++stars;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            // Pixels are marked when they are queued, not when they are taken out, so none is
            // queued twice.
            seen[200 * y + x] = 1;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int d = 0; d < 9; ++d) {
                    // d from 0 to 8 covers the 3 x 3 block around the pixel: 0 is up-left, 5 is
                    // right, and 4 is the pixel itself, already seen. Diagonal contact joins
                    // patches, so two stars touching at a corner would count as one.
                    const int nx = cx + d % 3 - 1, ny = cy + d / 3 - 1;
                    if (nx < 0 || ny < 0 || nx >= 79 || ny >= 56 || seen[200 * ny + nx] || !white(nx, ny)) continue;
                    seen[200 * ny + nx] = 1;
                    todo.push_back({nx, ny});
                }
            }
        }
    EXPECT_EQ(stars, 50);
}

// One text-mode screen cell in memory order; 80 x 25 of them make the 4000 bytes of a screen.
struct Cell {
    uint8_t character, attribute;
};
Cell cell(const std::vector<uint8_t>& s, int row, int column) {   // 1-based, as the screens are laid out
    // Row 6, column 4 is at 2 * (80 * 5 + 3) = 806.
    const size_t at = 2 * (80 * static_cast<size_t>(row - 1) + column - 1);
    return {s[at], s[at + 1]};
}
// Three codes show as empty in the PC's text-mode character set: the space, 0 and 0xFF.
bool blank(Cell c) { return c.character == ' ' || c.character == 0 || c.character == 0xFF; }
int art_cells(const std::vector<uint8_t>& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += 2)
        n += (s[i] >= 0xB0 && s[i] <= 0xDF) || s[i] == 0xFE;   // box drawing, shading and blocks
    return n;
}
// Joins the characters without their attributes, row after row with no break, so a match may run
// from the end of one row into the next. Case matters.
bool contains(const std::vector<uint8_t>& s, const std::string& text) {
    std::string chars;
    for (size_t i = 0; i < s.size(); i += 2) chars += static_cast<char>(s[i]);
    return chars.find(text) != std::string::npos;
}

TEST_F(BuiltArchive, ConfigScreenLeavesRoomForTheMenus) {
    const std::vector<uint8_t> s = entry("CONFIG.SCR");
    ASSERT_EQ(s.size(), 4000u);
    // Item rows: the values are printed from column 4, the longest 17 characters.
    for (int row : {6, 7, 8, 9, 13, 14, 15, 16, 19, 20})
        for (int column = 4; column <= 31; ++column) {
            EXPECT_TRUE(blank(cell(s, row, column))) << "row " << row << " column " << column;
            // Bits 0x70 are the background colour, so the item area must be black as well as
            // empty.
            EXPECT_EQ(cell(s, row, column).attribute & 0x70, 0) << "row " << row << " column " << column;
        }
    for (int column = 31; column <= 50; ++column) EXPECT_TRUE(blank(cell(s, 23, column))) << "start button, column " << column;
    EXPECT_GE(art_cells(s), 200) << "too little text-mode art";
}

TEST_F(BuiltArchive, EndScreenCreditsAndQuietBottomRows) {
    const std::vector<uint8_t> s = entry("END.SCR");
    ASSERT_EQ(s.size(), 4000u);
    EXPECT_TRUE(contains(s, "Corvid Lab"));
    EXPECT_TRUE(contains(s, "Tessel"));
    EXPECT_GE(art_cells(s), 150) << "the production's name is not drawn";
    // The shell continues from row 23: the rows it will write on stay empty, grey on black.
    for (int row = 23; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            EXPECT_TRUE(blank(cell(s, row, column))) << "row " << row << " column " << column;
            EXPECT_EQ(cell(s, row, column).attribute, 0x07) << "row " << row << " column " << column;
        }
    // Odd offsets are attributes, and bit 0x80 makes a cell blink in the default text mode.
    for (size_t i = 1; i < s.size(); i += 2) EXPECT_EQ(s[i] & 0x80, 0) << "blinking cell " << i / 2;
}

}  // namespace
}  // namespace hollomer
