// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC the demo runs on: VGA memory and registers, the port bus, the keyboard
// buffer and the clock. One run-wide instance, plain data, reset between tests.
//
// The demo code reaches it only through the operations of platform.h and ports.h; the host
// looks at it (to show the display) and feeds it (keys, hooks) between retraces.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace hollomer {

enum class DisplayMode { text, mode13h };

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int text_page_bytes = 0x1000;      // 4096: 4000 shown + the row below + spare
inline constexpr int text_page2_offset = 0x2000;
inline constexpr int text_memory_bytes = 0x8000;    // B800:0000 - B800:7FFF

// VGA DAC: 256 entries of red, green, blue. Values are stored as written; the display shows
// their low 6 bits.
struct Dac {
    std::array<uint8_t, 768> entries{};
    uint8_t write_index = 0;
    uint8_t component = 0;                           // 0 red, 1 green, 2 blue of the next write
};

struct Crtc {
    uint8_t index = 0;
    uint8_t preset_row_scan = 0;                     // register 8, low 5 bits used
};

struct TextConsole {
    int cursor_row = 0;                              // 0-based
    int cursor_column = 0;
    bool cursor_visible = true;
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool wrap_pending = false;                       // the last column was written
    std::string pending_line;                        // printed since the last line end
};

// One key as read_key gives it: a character, or 0 followed by a scan code.
struct KeyPress {
    uint8_t character = 0;
    uint8_t scan_code = 0;
};

// The Pause key, which a BIOS never gives a program: a scan code no key has. The host's
// front ends put it in the queue for the host to take out again (it pauses the show).
inline constexpr KeyPress pause_key{0, 0xFF};

// The BIOS keyboard buffer holds 15 keys; a key typed while it is full is dropped until the
// program reads one.
inline constexpr size_t bios_key_buffer_size = 15;

// Called by the platform so that the host can do its part; all optional.
struct HostHooks {
    std::function<void()> on_retrace;                // after every wait_retrace, display settled
    // Emulated time has reached the start of retrace n (1 for the first), whether or not the
    // program waits for it; the display is as it stood then. Once per n, in order, and before
    // the on_retrace of a wait that ends there.
    std::function<void(int64_t retrace)> on_retrace_start;
    std::function<void()> on_key_poll_empty;         // read_key found nothing pending
    std::function<void()> on_tick_read;              // the program read the BIOS tick counter
    std::function<void(const char* scene)> on_scene_start;
    std::function<void(const std::string& line)> on_print_line;  // a whole line printed
    // Every print_text / print_line as it happens: the text, the attribute it is printed in,
    // and whether a line end follows.
    std::function<void(std::string_view text, uint8_t attribute, bool line_end)> on_print;
    // Observers of the display's inputs, for tools that trace what a frame does: a write to
    // the DAC write-index port (each palette upload starts with one), and each image put.
    std::function<void()> on_dac_index_write;
    std::function<void()> on_put_image;
};

// A device on the port bus. Returns true when it answers the port.
struct PortDevice {
    std::function<bool(uint16_t port, uint8_t& value)> read;
    std::function<bool(uint16_t port, uint8_t value)> write;
};

struct Machine {
    DisplayMode mode = DisplayMode::text;
    std::array<uint8_t, screen_width * screen_height> vga{};
    std::array<uint8_t, text_memory_bytes> text{};
    Dac dac{};
    Crtc crtc{};
    TextConsole console{};
    Clock clock{};
    std::deque<KeyPress> keys;
    std::vector<PortDevice> devices;
    HostHooks hooks;
};

// The run-wide machine.
Machine& pc();

// A key typed on the keyboard: into the BIOS buffer, or dropped when it is full.
inline void type_key(Machine& m, KeyPress key) {
    if (m.keys.size() < bios_key_buffer_size) m.keys.push_back(key);
}

// Fresh power-on state: text mode, cleared memories, default DAC, no devices, no hooks, the
// clock at zero with the given time source.
void reset_machine(TimeSource source = TimeSource::virtual_time);

// Calls on_retrace_start for every retrace start that emulated time has passed since the last
// call. The platform calls it whenever its clock moves; a host that moves the clock itself
// (reading it in real time) calls it after.
void announce_retrace_starts(Machine& m);

// The VGA's default 256-colour palette (mode 13h after a BIOS mode set).
const std::array<uint8_t, 768>& vga_default_palette();

}  // namespace hollomer
