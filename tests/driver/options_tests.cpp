// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "driver/options.h"
#include "runtime/run_state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "support/test_archive.h"

namespace hollomer {
namespace {

using testing::open_test_archive;
using testing::TempDir;

constexpr uint16_t fake_sb_base = 0x260;

// A run of choose_options with counting stand-ins for the clock and the probe, one Enter
// waiting for the configuration screen, and every print recorded.
struct OptionsRun {
    int clock_reads = 0;
    int probes = 0;
    bool ended = false;
    // Stays -1 when choose_options returns normally; a program end puts its status here.
    int status = -1;
    std::vector<std::pair<std::string, uint8_t>> prints;   // text, attribute
    std::vector<bool> line_ends;
};

OptionsRun choose(const std::string& tail, std::vector<float> clock_readings = {}) {
    static TempDir dir;
    open_test_archive(dir, {{"CONFIG.SCR", std::vector<uint8_t>(4000, 0x11)}});
    OptionsRun run;
    option_services().clock = [&run, clock_readings] {
        const size_t i = static_cast<size_t>(run.clock_reads++);
        // Readings are handed out in order. Once they run out the clock stands at 1000, so two
        // reads differ by 0 and the speed test gives always.
        return i < clock_readings.size() ? clock_readings[i] : 1000.0f;
    };
    option_services().probe_sb = [&run] {
        ++run.probes;
        return fake_sb_base;
    };
    pc().hooks.on_print = [&run](std::string_view text, uint8_t attribute, bool line_end) {
        run.prints.emplace_back(std::string(text), attribute);
        run.line_ends.push_back(line_end);
    };
    // One Enter is enough, as the configuration screen opens with its start button selected.
    pc().keys.push_back({13, 28});
    pc().hooks.on_key_poll_empty = [] { throw std::runtime_error("the screen wants more keys"); };
    set_command_tail(tail);
    try {
        choose_options();
    } catch (const ProgramEnd& end) {
        run.ended = true;
        run.status = end.status;
    }
    option_services() = {};
    pc().hooks = {};
    return run;
}

TEST(Options, CommandLineCases) {
    using D = MusicDevice;
    using V = VsyncMode;
    using K = MusicOutputKind;
    struct Case {
        const char* tail;
        D device;
        V vsync;
        int oldskool;
        K kind;
        // The port of the chosen output. For Sound Blaster it is the base plus 8, so -sb:240 gives
        // 0x248 and the probed 0x260 gives 0x268.
        uint16_t port;
        // Expected when the tail settles no retrace mode; the clock is then read twice.
        bool speed_test;
        bool probe;
        bool config_screen;
    };
    // -nosound wins over -mpu401 before or after it, and -mpu401 over an earlier -sb. The ports
    // 000 and 00a give 0x330 for MPU-401 and a probe for Sound Blaster. -sb:22 is read as 0x22
    // when another word follows, while -sb:24 at the end of the tail is probed. Options are found
    // inside longer words too, as in x\oldsk00ly and -noconfigx, but need the dash or slash, so a
    // bare oldskool counts for nothing.
    const Case cases[] = {
        {"", D::adlib, V::always, 0, K::fm_chip, 0x388, true, false, true},
        {"/NOSOUND /VSYNC1 /NOCONFIG", D::none, V::fades_only, 0, K::none, 0, false, false, false},
        {"\\NoSound \\Vsync1 \\NoConfig", D::none, V::fades_only, 0, K::none, 0, false, false, false},
        {"-adlib -vsync2", D::adlib, V::when_necessary, 0, K::fm_chip, 0x388, false, false, true},
        {"-sb -mpu401 -noconfig -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x330, false, false, false},
        {"-nosound -mpu401 -sb -vsync0", D::none, V::never, 0, K::none, 0, false, false, true},
        {"-mpu401:300 -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x300, false, false, true},
        {"-MPU401:2A0 -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x2A0, false, false, true},
        {"-mpu401:00a -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x330, false, false, true},
        {"-mpu401:000 -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x330, false, false, true},
        {"-vsync0 mpu401:300", D::adlib, V::never, 0, K::fm_chip, 0x388, false, false, true},
        {"-sb:240 -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, 0x248, false, false, true},
        {"/SB:2A0 -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, 0x2A8, false, false, true},
        {"-sb:22 -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, 0x2A, false, false, true},
        {"-vsync0 -sb", D::sound_blaster, V::never, 0, K::fm_chip, fake_sb_base + 8, false, true, true},
        {"-sb:000 -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, fake_sb_base + 8, false, true, true},
        {"-sb:00a -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, fake_sb_base + 8, false, true, true},
        {"-vsync0 -sb:24", D::sound_blaster, V::never, 0, K::fm_chip, fake_sb_base + 8, false, true, true},
        {"-sb:zzz -vsync0", D::sound_blaster, V::never, 0, K::fm_chip, fake_sb_base + 8, false, true, true},
        {"-sb:240 -mpu401 -vsync0", D::mpu401, V::never, 0, K::mpu401, 0x330, false, false, true},
        {"-mpu401:300 -nosound", D::none, V::always, 0, K::none, 0, true, false, true},
        {"-vsync -noconfig", D::adlib, V::when_necessary, 0, K::fm_chip, 0x388, false, false, false},
        {"-noconfig -vsync", D::adlib, V::always, 0, K::fm_chip, 0x388, true, false, false},
        {"   -NOCONFIG   -VSYNC   ", D::adlib, V::always, 0, K::fm_chip, 0x388, true, false, false},
        {"-vsync7", D::adlib, V::always, 0, K::fm_chip, 0x388, true, false, true},
        {"-vsyncx", D::adlib, V::never, 0, K::fm_chip, 0x388, false, false, true},
        {"-VSYNC3x", D::adlib, V::always, 0, K::fm_chip, 0x388, false, false, true},
        {"-oldsch00l -vsync1", D::adlib, V::fades_only, 1, K::fm_chip, 0x388, false, false, true},
        {"/OldSkool -vsync1", D::adlib, V::fades_only, 1, K::fm_chip, 0x388, false, false, true},
        {"x\\oldsk00ly -vsync1", D::adlib, V::fades_only, 1, K::fm_chip, 0x388, false, false, true},
        {"-OLDSCHOOL -vsync1", D::adlib, V::fades_only, 1, K::fm_chip, 0x388, false, false, true},
        {"oldskool -vsync1", D::adlib, V::fades_only, 0, K::fm_chip, 0x388, false, false, true},
        {"-unknown words -noconfigx -vsync1", D::adlib, V::fades_only, 0, K::fm_chip, 0x388, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("arguments \"") + c.tail + "\"");
        OptionsRun run = choose(c.tail);
        ASSERT_FALSE(run.ended);
        const DemoOptions& o = run_state().options;
        EXPECT_EQ(o.music_device, c.device);
        EXPECT_EQ(o.vsync_mode, c.vsync);
        EXPECT_EQ(o.oldskool, c.oldskool);
        EXPECT_EQ(o.output_kind, c.kind);
        EXPECT_EQ(o.output_port, c.port);
        EXPECT_EQ(run.clock_reads, c.speed_test ? 2 : 0);
        EXPECT_EQ(run.probes, c.probe ? 1 : 0);
        // The configuration screen takes the Enter key; -noconfig leaves it in the buffer.
        EXPECT_EQ(pc().keys.empty(), c.config_screen);
        // 800 retraces are the picture scrolling in and out, 400 each way. Without the screen the
        // count stays 0, even when the speed test runs.
        EXPECT_EQ(pc().clock.retraces, c.config_screen ? 800 : 0);
    }
}

TEST(Options, QuestionMarkOrDashHPrintsTheUsageAndNothingElse) {
    // A question mark counts anywhere, even inside -sb:2?0, while the letter h needs a leading
    // dash or slash and may begin a longer word such as \hello.
    for (const char* tail : {"-sb:2?0", "?", "-h", "/H", "\\hello -noconfig", "-vsync3 -mpu401 ?"}) {
        SCOPED_TRACE(tail);
        OptionsRun run = choose(tail);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.clock_reads, 0);
        EXPECT_EQ(run.probes, 0);
        EXPECT_EQ(pc().clock.retraces, 0);
        EXPECT_EQ(run_state().options.music_device, MusicDevice::none);   // never filled in
        EXPECT_EQ(run.prints.size(), 22u);
    }
}

TEST(Options, UsageTextLinesAndColours) {
    OptionsRun run = choose("?");
    ASSERT_EQ(run.prints.size(), 22u);
    const std::string first = "hollomer.exe [sound] [vsync] [other]                             ";
    EXPECT_EQ(run.prints[0].first, first);
    // These 65 characters and the 15 of the name fill the 80 columns of the top row.
    EXPECT_EQ(first.size(), 65u);
    EXPECT_EQ(run.prints[0].second, 0x07);
    EXPECT_FALSE(run.line_ends[0]);
    EXPECT_EQ(run.prints[1].first, "hollow meridian");
    EXPECT_EQ(run.prints[1].second, 0x0F);
    const char* rest[] = {
        "                                                            by Tessel/Corvid Lab",
        "                                                         (updated final release)",
        "options for [sound]    (### indicates base port in hex)",
        "",
        "-nosound               For benchmarking purposes or no sound card",
        "-adlib                 For legacy ISA sound cards that are Adlib-compatible",
        "-sb or -sb:###         For legacy ISA sound cards with an OPL2/3 FM chip",
        "-mpu401 or mpu401:###  For PCI Sound Blaster cards without an FM chip",
        "",
        "options for [vsync]",
        "",
        "-vsync0  Never wait              For benchmarking purposes only",
        "-vsync1  Wait during fades only  For 66 - 200 MHz CPUs",
        "-vsync2  Wait when necessary     For 200 - 400 MHz CPUs",
        "-vsync3  Always wait             For 400+ MHz CPUs ",
        "",
        "options for [other]  (may be combined)",
        "",
        "-oldskool   Try it and see...",
        "-noconfig   Skips UI config screen",
    };
    for (size_t i = 0; i < std::size(rest); ++i) {
        EXPECT_EQ(run.prints[i + 2].first, rest[i]) << "line " << i + 2;
        EXPECT_EQ(run.prints[i + 2].second, 0x07) << "line " << i + 2;
        // Print i + 1 is the line before rest[i], so the loop covers the line ends of prints 1 to
        // 20.
        EXPECT_TRUE(run.line_ends[i + 1]) << "line " << i + 1;
    }
    EXPECT_EQ(std::string(rest[0]).size(), 80u);
    EXPECT_EQ(std::string(rest[1]).size(), 80u);
    // On the screen: cleared first, the name in white at the end of the top row.
    auto page = text_page(0);
    EXPECT_EQ(page[0], 'h');
    EXPECT_EQ(page[2 * 65], 'h');
    EXPECT_EQ(page[2 * 65 + 1], 0x0F);
    EXPECT_EQ(page[2 * 64 + 1], 0x07);
}

TEST(Options, SpeedTestThresholds) {
    struct Case {
        float first;
        float second;
        VsyncMode expect;
    };
    // The mode depends on the second reading minus the first: up to 0.5 always, up to 1
    // when_necessary, up to 2 fades_only, above that never. The steps past a limit are 1/128,
    // which a float near 100 holds exactly, so rounding cannot blur the comparison. The last row
    // gives 0.5 - 86399 = -86398.5, which is below 0.5.
    const Case cases[] = {
        {100.0f, 100.0f, VsyncMode::always},
        {100.25f, 100.75f, VsyncMode::always},             // exactly 0.5
        {100.0f, 100.5078125f, VsyncMode::when_necessary},
        {100.0f, 101.0f, VsyncMode::when_necessary},       // exactly 1
        {100.0f, 101.0078125f, VsyncMode::fades_only},
        {100.0f, 102.0f, VsyncMode::fades_only},           // exactly 2
        {100.0f, 102.0078125f, VsyncMode::never},
        {100.0f, 160.0f, VsyncMode::never},
        {86399.0f, 0.5f, VsyncMode::always},               // past midnight: negative counts as fast
    };
    for (const auto& c : cases) {
        // -noconfig and the absence of a vsync word leave the mode to the speed test alone.
        OptionsRun run = choose("-noconfig", {c.first, c.second});
        EXPECT_EQ(run.clock_reads, 2);
        EXPECT_EQ(run_state().options.vsync_mode, c.expect) << c.first << " to " << c.second;
    }
}

TEST(Options, SpeedTestOnTheVirtualClockReadsAsFast) {
    reset_machine();
    reset_run_state();
    EXPECT_EQ(run_speed_test(), VsyncMode::always);
}

TEST(Options, PreparedCommandLine) {
    EXPECT_EQ(prepare_command_line("  /SB:2A0 \\VSync3  "), "-sb:2a0 -vsync3");
    EXPECT_EQ(prepare_command_line("   "), "");
    EXPECT_TRUE(usage_requested(prepare_command_line("/Hx")));
    EXPECT_FALSE(usage_requested(prepare_command_line("h -noconfig")));
}

}  // namespace
}  // namespace hollomer
