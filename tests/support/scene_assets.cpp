// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scene_assets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/random.h"
#include "runtime/trig.h"
#include "host/capture/display_hash.h"
#include "host/display/display_picture.h"
#include "host/capture/png_file.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/rom_font.h"
#include "resources/archive.h"
#include "resources/font.h"

namespace hollomer::testing {

// Makes the font, palette and word data that scene tests feed in, prepares the shared run state,
// and records what the display shows. prepare_scene_run needs an archive already open in that
// state, since it looks the font up there. hash_at_retraces then installs a hook, so it must be
// called before the scene reaches the first wanted retrace.
std::vector<uint8_t> rom_bmf_font() {
    constexpr int width = 9, height = 8, first = 32, last = 127;
    std::vector<uint8_t> out = {'B', 'M', 'F', 1, 0, width, height, first, last};
    for (int c = first; c <= last; ++c)
        for (int col = 0; col < width; ++col)
            for (int row = 0; row < height; ++row) {
                // Pixels are stored column by column, top to bottom. The ROM row keeps its
                // leftmost pixel in the high bit, so column 0 tests 0x80 and column 7 tests 0x01.
                bool ink = col < 8 && (rom_font_8x8[c][row] & (0x80 >> col));
                out.push_back(ink ? static_cast<uint8_t>(1 + row) : 0);
            }
    return out;
}

std::vector<uint8_t> test_palette_bytes(int salt) {
    std::vector<uint8_t> out(768);
    for (int e = 0; e < 256; ++e) {
        // The mask keeps components within 0-63 by wrapping: entry 0 with salt 1 gives 1, 7, 0.
        out[3 * e] = static_cast<uint8_t>((e + salt) & 63);
        out[3 * e + 1] = static_cast<uint8_t>((3 * e + 7 * salt) & 63);
        out[3 * e + 2] = static_cast<uint8_t>((63 - e + salt) & 63);
    }
    return out;
}

Palette to_palette(const std::vector<uint8_t>& bytes) {
    Palette p{};
    // Extra bytes are ignored, and entries beyond a short input stay 0.
    for (size_t i = 0; i < p.size() && i < bytes.size(); ++i) p[i] = bytes[i];
    return p;
}

std::vector<uint8_t> le_words(const std::vector<int16_t>& words) {
    std::vector<uint8_t> out;
    out.reserve(2 * words.size());
    for (int16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        // Going through uint16_t makes the shift work on the plain bit pattern: -2 is stored as FE
        // FF.
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    return out;
}

void prepare_scene_run(VsyncMode mode) {
    RunState& run = run_state();
    seed_random();
    build_trig_tables();
    run.options.vsync_mode = mode;
    ArchiveEntry entry;
    if (archive_lookup(run.archive, "DEMOFONT.BMF", entry)) {
        int n = font_size("DEMOFONT.BMF");
        // A negative size counts as 0, so the buffer always has at least two elements; a size of
        // 100 gives 202.
        run.font.assign(2 * (static_cast<size_t>(n < 0 ? 0 : n) + 1), 0);
        load_font("DEMOFONT.BMF", run.font);
    }
    set_graphics_mode();
}

void hash_at_retraces(RetraceHashes& hashes) {
    // HOLLOMER_TEST_SHOTS=DIR also saves each hashed frame as DIR/<test>-<retrace>.png, to look
    // at a golden frame before pinning its hash.
    const char* shots = std::getenv("HOLLOMER_TEST_SHOTS");
    std::string prefix;
    if (shots) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        prefix = std::string(shots) + "/" + (test ? std::string(test->test_suite_name()) + "." + test->name() : "frame");
    }
    // The hook keeps a reference to hashes, which must outlive it, but its own copy of prefix,
    // which is local here.
    pc().hooks.on_retrace = [&hashes, prefix] {
        const Machine& m = pc();
        if (!hashes.wanted.count(m.clock.retraces)) return;
        hashes.taken[m.clock.retraces] = display_sha256(m);
        // An empty prefix means no pictures were asked for, and the hash is already stored by now.
        if (prefix.empty()) return;
        RenderedPicture picture = render_display(m);
        std::string error;
        write_png_rgb24(prefix + "-" + std::to_string(m.clock.retraces) + ".png", picture.width, picture.height,
                        picture.rgb, error);
    };
}

}  // namespace hollomer::testing
