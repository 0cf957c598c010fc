// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>

#include "driver/config_screen.h"
#include "music/music.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace hollomer {
namespace {

// Turns the command tail into the DemoOptions kept in the run state. choose_options normalises the
// tail with prepare_command_line and searches the whole line for each option, so precedence comes
// from the order of the tests and not from the order of the words. What it finds are starting
// values, which the configuration screen may change before the output kind and port are derived
// from the device. read_demo_word judges a single word more strictly, and option_services lets a
// host supply its own clock and Sound Blaster probe.
std::string& tail_setting() {
    static std::string tail;
    return tail;
}

// 1-based position of the first occurrence of word, 0 when absent.
size_t position_of(std::string_view line, std::string_view word) {
    size_t at = line.find(word);
    return at == std::string_view::npos ? 0 : at + 1;
}

// A match inside a longer word counts as well: "-sbx" has "-sb" present.
bool present(std::string_view line, std::string_view word) { return position_of(line, word) != 0; }

// Hexadecimal digits from the left until the first other character; none gives 0.
uint16_t read_hex(std::string_view text) {
    uint16_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else break;
        // Three digits, as port_text passes, reach at most 0xFFF, so the cast loses nothing; a
        // longer text would keep only its low 16 bits. Capital digits end the number, so the line
        // must already be in lower case.
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

// The port text after word ("-sb" or "-mpu401"): present when the word is on the line, a ":"
// follows it and three more characters are there. A text of 0 or 00a counts as no port.
bool port_text(std::string_view line, std::string_view word, uint16_t& port) {
    const size_t p = position_of(line, word);
    const size_t n = word.size();
    // p counts from 1, so line[p - 1 + n] is the character just after the word. For "-sb:240", p =
    // 1 and n = 3: the length 7 is just enough, line[3] is the ":" and the digits start at index
    // 4, giving 0x240.
    if (p == 0 || line.size() < p + n + 3 || line[p - 1 + n] != ':') return false;
    // port is written even when the answer turns out false, so a caller may use it only on true.
    port = read_hex(line.substr(p + n, 3));
    return port != 0 && port != 0x00A;
}

// A rounded conversion to 32 bits that saturates where the value leaves the range (2^i from
// i = 31, infinity from i = 1024).
int32_t round_to_int32(double value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::nearbyint(value));
}

float read_clock() {
    // An empty service means the platform's own reading is used.
    const auto& clock = option_services().clock;
    return clock ? clock() : time_of_day();
}

uint16_t find_sb_base() {
    const auto& probe = option_services().probe_sb;
    return probe ? probe() : probe_sb_base();
}

VsyncMode vsync_from_command_line(std::string_view line) {
    const size_t p = position_of(line, "-vsync");
    // With nothing after the word there is no level to read, so the machine is measured, just as
    // when the word is absent.
    if (p == 0 || line.size() < p + 6) return run_speed_test();
    // The word has six characters and p counts from 1, so this is the one after it: in "-vsync2",
    // p = 1 and line[6] is '2'.
    const char c = line[p + 5];
    if (c == ' ') return VsyncMode::when_necessary;
    // The digit is cast directly, so the values 0 to 3 of VsyncMode must keep the order in which
    // the usage text lists the levels.
    if (c >= '0' && c <= '3') return static_cast<VsyncMode>(c - '0');
    if (c >= '4' && c <= '9') return run_speed_test();
    return VsyncMode::never;
}

}  // namespace

void print_usage() {
    clear_screen();
    // print_text does not end the row, so the title follows on the same row in its own colour.
    print_text("hollomer.exe [sound] [vsync] [other]                             ");
    set_text_colour(15, 0);
    print_line("hollow meridian");
    set_text_colour(7, 0);
    static constexpr const char* lines[] = {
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
    for (const char* line : lines) print_line(line);
}


void set_command_tail(const std::string& tail) { tail_setting() = tail; }
const std::string& command_tail() { return tail_setting(); }

// A single instance, made on first use and returned by reference: what a host stores in it is seen
// by every later call.
OptionServices& option_services() {
    static OptionServices services;
    return services;
}

// Gives the form that the searches below rely on: " /SB:240 " becomes "-sb:240". Only spaces are
// trimmed, and only at the two ends; a tail of nothing but spaces gives an empty line.
std::string prepare_command_line(std::string_view tail) {
    const size_t first = tail.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = tail.find_last_not_of(' ');
    std::string line(tail.substr(first, last - first + 1));
    for (char& c : line) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/' || c == '\\') c = '-';
    }
    return line;
}

// Both are looked for anywhere in the line, so "-help" asks for the usage text too.
bool usage_requested(std::string_view prepared) {
    return present(prepared, "?") || present(prepared, "-h");
}

DemoWordReading read_demo_word(std::string_view word, bool more_words_follow) {
    const std::string w = prepare_command_line(word);
    auto three_hex = [](std::string_view text) {
        // Exactly three digits are wanted, where port_text reads three characters and ignores what
        // follows: "-sb:2400" is not a known word, though port_text would take 0x240 from it.
        return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
               });
    };
    static constexpr std::string_view exact[] = {"?",       "-?",        "-h",        "-nosound",   "-adlib",
                                                 "-sb",     "-mpu401",   "-vsync0",   "-vsync1",    "-vsync2",
                                                 "-vsync3", "-oldskool", "-oldsk00l", "-oldschool", "-oldsch00l",
                                                 "-noconfig"};
    DemoWordReading reading;
    reading.known = std::find(std::begin(exact), std::end(exact), w) != std::end(exact) ||
                    (w.starts_with("-sb:") && three_hex(std::string_view(w).substr(4))) ||
                    (w.starts_with("-mpu401:") && three_hex(std::string_view(w).substr(8))) ||
                    (w == "-vsync" && more_words_follow);   // a space after it: when necessary
    if (reading.known) return reading;
    // What the demo looks for, in the order it looks.
    static constexpr std::string_view looked_for[] = {"?",         "-h",         "-nosound",  "-mpu401",
                                                      "-sb",       "-oldsk00l",  "-oldskool", "-oldsch00l",
                                                      "-oldschool", "-vsync",    "-noconfig"};
    // Reached only by words not known in full. The first option contained in the word is reported:
    // "-vsync5" gives "-vsync" and "-sb:24" gives "-sb". A word containing none of them leaves
    // found as it was.
    for (std::string_view option : looked_for)
        if (present(w, option)) {
            reading.found = option;
            break;
        }
    return reading;
}

VsyncMode run_speed_test() {
    // The base is read through a volatile each pass and every quotient is stored through one,
    // so the compiler can neither fold the loop nor drop it: its duration is the measurement.
    volatile double base = 2.0;
    volatile int32_t quotient = 0;
    const float start = read_clock();
    for (int i = 1; i <= 32000; ++i) {
        // From i = 31 on, the power stays at 2147483647. There the root of 31, about 5.57, rounds
        // to 6 and the quotient is 357913941.
        const int32_t power = round_to_int32(std::pow(base, static_cast<double>(i)));
        const int32_t root = round_to_int32(std::sqrt(static_cast<double>(i)));
        quotient = power / root;      // root >= 1, and power is never INT32_MIN
    }
    (void)quotient;
    const float t = read_clock() - start;
    if (t <= 0.5f) return VsyncMode::always;      // also a negative t: the day changed
    // The less time the loop took, the more waiting is chosen: 0.8 gives when_necessary, and a
    // time exactly on a limit belongs to the faster side.
    if (t <= 1.0f) return VsyncMode::when_necessary;
    if (t <= 2.0f) return VsyncMode::fades_only;
    return VsyncMode::never;
}

// Expects a line from prepare_command_line; "-NOCONFIG" or "/noconfig" as typed would not be
// found.
bool configuration_screen_shown(std::string_view prepared) {
    return !usage_requested(prepared) && !present(prepared, "-noconfig");
}

void choose_options() {
    const std::string line = prepare_command_line(command_tail());

    if (usage_requested(line)) {
        print_usage();
        end_program(0);
    }

    MusicDevice device = MusicDevice::adlib;
    // The first match wins, wherever the words stand: "-sb -mpu401" gives the MPU-401. With none
    // of the three, the device stays Adlib.
    if (present(line, "-nosound")) device = MusicDevice::none;
    else if (present(line, "-mpu401")) device = MusicDevice::mpu401;
    else if (present(line, "-sb")) device = MusicDevice::sound_blaster;

    int16_t oldskool = present(line, "-oldsk00l") || present(line, "-oldskool") ||
                               present(line, "-oldsch00l") || present(line, "-oldschool")
                           ? 1
                           : 0;

    // This may run the speed test, and does so before the configuration screen, which opens with
    // the result as its current value.
    VsyncMode vsync = vsync_from_command_line(line);

    // The screen changes the three variables in place, so from here on the device may differ from
    // the one on the command line.
    if (!configuration_screen_shown(line)) clear_screen();
    else run_config_screen(device, vsync, oldskool);

    DemoOptions options;
    options.music_device = device;
    options.vsync_mode = vsync;
    options.oldskool = oldskool;
    uint16_t port = 0;
    switch (device) {
        case MusicDevice::none:
            options.output_kind = MusicOutputKind::none;
            options.output_port = 0;
            break;
        case MusicDevice::adlib:
            options.output_kind = MusicOutputKind::fm_chip;
            options.output_port = 0x388;
            break;
        case MusicDevice::sound_blaster:
            options.output_kind = MusicOutputKind::fm_chip;
            // A port on the line counts even if the device was picked on the screen; without a
            // usable one, the base is probed for.
            if (!port_text(line, "-sb", port)) port = find_sb_base();
            options.output_port = static_cast<uint16_t>(port + 8);   // the FM address port
            break;
        case MusicDevice::mpu401:
            options.output_kind = MusicOutputKind::mpu401;
            // The condition is evaluated before port is read, so port holds the parsed number by
            // then: "-mpu401:300" gives 0x300, a bare "-mpu401" gives 0x330.
            options.output_port = port_text(line, "-mpu401", port) ? port : 0x330;
            break;
    }
    // Stored in one assignment once everything is settled; leaving through the usage text or Esc
    // does not touch the run state's options.
    run_state().options = options;
}

}  // namespace hollomer
