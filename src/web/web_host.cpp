// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's side of a run: the page (or a test in node) calls hollomer_web_run, which runs
// the demo on the emulated PC and hands every frame, every block of FM sound and the way the
// program ended to the JavaScript host object `Module.hollomerHost`.
//
// The demo's loop blocks (it waits for retraces and polls the keyboard), so the build uses
// ASYNCIFY: at each retrace the run sleeps until the page's clock reaches the retrace's time,
// and screens that never wait for a retrace yield to the browser at about the display's rate.
// The emulated clock always runs on virtual time, so a run that never falls behind the page's
// clock makes exactly the frames of a headless native run.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/options.h"
#include "host/display/display_picture.h"
#include "host/run/key_script.h"
#include "host/run/run_core.h"
#include "host/terminal/ansi_text.h"
#include "host/viewer/viewer_keys.h"
#include "platform/display_frame.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sound_hardware.h"
#include "web/fm_stream.h"
#include "web/web_display.h"

// What the JavaScript host does for the run. `Module.hollomerHost` is set by the page or the test
// before the run starts; each member is optional.
// heardUs: the emulated time being heard (or shown) now; horizonUs: the time up to which the
// run may go (what is heard plus the sound buffer); present: a frame (RGBA pixels) to show once
// its time is heard.
EM_JS(double, js_heard_us, (), {
    const h = Module.hollomerHost;
    return h && h.heardUs ? h.heardUs() : 0;
});
EM_JS(double, js_horizon_us, (), {
    const h = Module.hollomerHost;
    return h && h.horizonUs ? h.horizonUs() : Infinity;
});
EM_JS(void, js_present, (const uint8_t* rgba, int width, int height, double time_us, double retrace), {
    const h = Module.hollomerHost;
    if (h && h.present) h.present(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, width, height, time_us, retrace);
});
EM_JS(void, js_text, (const char* text), {
    const h = Module.hollomerHost;
    if (h && h.text) h.text(UTF8ToString(text));
});
EM_JS(void, js_sound, (const float* frames, int count), {
    const h = Module.hollomerHost;
    if (h && h.sound) h.sound(HEAPF32.subarray(frames >> 2, (frames >> 2) + 2 * count));
});
EM_JS(void, js_chip_samples, (const int16_t* samples, int count), {
    const h = Module.hollomerHost;
    if (h && h.chipSamples) h.chipSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * count));
});
EM_JS(void, js_frame_log, (int kind, const uint8_t* bytes, int length, double retrace), {
    const h = Module.hollomerHost;
    if (h && h.frameLog) h.frameLog(kind, HEAPU8.subarray(bytes, bytes + length), retrace);
});
EM_JS(void, js_scene, (const char* name, double retrace, int tick, double time_us), {
    const h = Module.hollomerHost;
    if (h && h.scene) h.scene(UTF8ToString(name), retrace, tick, time_us);
});
EM_JS(void, js_opl_write, (double time_us, int reg, int value), {
    const h = Module.hollomerHost;
    if (h && h.oplWrite) h.oplWrite(time_us, reg, value);
});
EM_JS(double, js_wall_ms, (), { return performance.now(); });
// The next key typed on the page, by its --keys name, into `out` (size bytes); 0 when none.
// The page queues the keys and the run takes them: a call into the module while the run
// sleeps would confuse ASYNCIFY's bookkeeping of the sleeping run.
EM_JS(int, js_next_key, (char* out, int size), {
    const h = Module.hollomerHost;
    const name = h && h.nextKey ? h.nextKey() : null;
    if (!name) return 0;
    return stringToUTF8(name, out, size);
});

namespace hollomer {
namespace {

// A screen that does not wait for the retrace is shown, and the browser given its turn, this
// often (about the display's rate).
constexpr double yield_interval_ms = 14;

enum RunFlags : int {
    flag_real_time = 1,      // follow the page's clock; otherwise virtual time at full speed
    flag_sound = 2,          // make the FM chip's sound
    flag_frame_log = 4,      // hand every retrace's display bytes to frameLog
    flag_chip_samples = 8,   // hand the chip's own samples to chipSamples
    flag_keyboard = 16,      // a person can type: never give up waiting for a key
    flag_present = 32,       // show frames
};

struct WebRun {
    RunCore core;
    int flags = 0;
    std::shared_ptr<SoundHardware> hardware;
    FmStream fm;
    double last_yield_ms = 0;
    std::vector<uint8_t> last_picture;   // the last text mode picture sent to the page (RGB)
    bool last_was_13h = false;           // the last picture sent was mode 13h, from these:
    std::array<uint8_t, screen_width * screen_height> last_vga{};
    std::array<uint8_t, 768> last_dac{};
    std::vector<uint8_t> rgba;           // the last picture sent as RGBA, for the canvas
    std::vector<uint8_t> display_state;  // what the frame log hashes
    bool shown_text = false;             // the last frame shown was text mode, with these cells
    std::array<uint8_t, 4000> text_cells{};
    bool has(int flag) const { return (flags & flag) != 0; }
};

// Everything the chip has made up to now goes to the page.
void send_sound(WebRun& run, int64_t until_us) {
    if (!run.has(flag_sound)) return;
    fm_render_to(run.fm, opl_sample_at(until_us));
    if (!run.fm.output.empty()) {
        js_sound(run.fm.output.data(), static_cast<int>(run.fm.output.size() / 2));
        run.fm.output.clear();
    }
    if (run.has(flag_chip_samples) && !run.fm.chip_output.empty()) {
        js_chip_samples(run.fm.chip_output.data(), static_cast<int>(run.fm.chip_output.size() / 2));
    }
    run.fm.chip_output.clear();
}

void present(WebRun& run, const Machine& m) {
    if (!run.has(flag_present)) return;
    // The characters of a text screen, whenever they change, so that it can be read.
    const bool text = m.mode == DisplayMode::text;
    if (text && (!run.shown_text || !std::equal(m.text.begin(), m.text.begin() + 4000, run.text_cells.begin()))) {
        std::copy_n(m.text.begin(), 4000, run.text_cells.begin());
        js_text(text_screen_text(m).c_str());
    }
    run.shown_text = text;
    // A picture like the last one is not sent again (a fifth of the demo's frames are). Mode
    // 13h's is told by the memory and the DAC it comes from.
    bool same = false;
    int width = screen_width;
    int height = screen_height;
    if (!text) {
        same = run.last_was_13h && m.vga == run.last_vga && m.dac.entries == run.last_dac;
        if (!same) {
            run.last_vga = m.vga;
            run.last_dac = m.dac.entries;
            mode13h_to_rgba(m, run.rgba);
        }
        run.last_was_13h = true;
        run.last_picture.clear();
    } else {
        RenderedPicture picture = render_display(m, text_blink_phases(m.clock.retraces));
        same = picture.rgb == run.last_picture;
        if (!same) {
            rgb_to_rgba(picture.rgb, run.rgba);
            run.last_picture = std::move(picture.rgb);
        }
        run.last_was_13h = false;
        width = picture.width;
        height = picture.height;
    }
    js_present(same ? nullptr : run.rgba.data(), width, height,
               static_cast<double>(m.clock.now_us), static_cast<double>(m.clock.retraces));
}

// The emulated time never falls behind what is being heard: a run too slow for real time skips
// ahead as the native real-time clock does.
void catch_up(WebRun& run, Machine& m) {
    if (!run.has(flag_real_time)) return;
    const double heard = js_heard_us();
    if (heard > static_cast<double>(m.clock.now_us)) m.clock.now_us = static_cast<int64_t>(heard);
}

// Sleep (giving the browser its turn) until the page's clock lets the run reach time_us.
// Returns whether it slept.
bool wait_for_horizon(WebRun& run, int64_t time_us) {
    bool slept = false;
    for (;;) {
        const double horizon = js_horizon_us();
        if (horizon >= static_cast<double>(time_us)) return slept;
        const double ahead_ms = (static_cast<double>(time_us) - horizon) / 1000.0;
        emscripten_sleep(static_cast<unsigned>(ahead_ms < 1 ? 1 : ahead_ms > 20 ? 20 : ahead_ms));
        run.last_yield_ms = js_wall_ms();
        slept = true;
    }
}

// Gives the browser its turn at about the display's rate, even when the run is behind the
// page's clock, and holds the run while it is ahead of the sound buffer or at a picture the
// page holds (a paused page).
void pace(WebRun& run, Machine& m) {
    if (!run.has(flag_real_time) && !run.has(flag_present)) return;
    if (!wait_for_horizon(run, m.clock.now_us) && js_wall_ms() - run.last_yield_ms >= yield_interval_ms) {
        emscripten_sleep(0);
        run.last_yield_ms = js_wall_ms();
    }
    catch_up(run, m);
}

// Between retraces: at about the display's rate, show the screen, send the sound and let the
// browser run (which also delivers the keys typed meanwhile). A screen waiting for a key
// sleeps a display's time at each look.
bool between_retraces(WebRun& run, Machine& m, bool idle) {
    if (!idle && js_wall_ms() - run.last_yield_ms < yield_interval_ms) return false;
    catch_up(run, m);
    if (idle && run.has(flag_real_time)) {
        // Nothing happens until a key comes: the time (and the sound) goes on to the end of
        // the sound buffer, so that what is heard never runs dry.
        const double horizon = js_horizon_us();
        if (horizon > static_cast<double>(m.clock.now_us)) m.clock.now_us = static_cast<int64_t>(horizon);
    }
    present(run, m);
    send_sound(run, m.clock.now_us);
    if (idle) {
        emscripten_sleep(static_cast<unsigned>(yield_interval_ms));
        run.last_yield_ms = js_wall_ms();
    } else {
        pace(run, m);
    }
    return true;
}

// The keys typed on the page since the last look go to the BIOS buffer (a full buffer drops
// them, as the BIOS does); during the show the run core gives the viewer's to the viewer. The
// page cannot follow a seek's time line yet, so it takes no seek keys. (It pauses for P and
// Space itself, and has no paused run to wait in for the keys table's H, F1 and ?.)
void move_typed_keys(WebRun& run, Machine& m) {
    char name[32];
    while (js_next_key(name, sizeof name) > 0) {
        std::string error;
        const auto keys = parse_key_list(name, error);
        if (!keys) continue;
        for (const ScriptedKey& key : *keys) {
            const ViewerCommand command = viewer_command(key.key);
            if (show_started(run.core.viewer) &&
                (command == ViewerCommand::next_scene || command == ViewerCommand::scene_back ||
                 command == ViewerCommand::keys_help))
                continue;
            type_key(m, key.key);
        }
    }
}

void say(const std::string& line) { std::fprintf(stderr, "hollomer: %s\n", line.c_str()); }

// What the page does for the run core.
void connect_page(WebRun& run) {
    Machine& m = run.core.m;
    RunSlots& slots = run.core.slots;
    slots.poll_keys = [&run](Machine& machine) { move_typed_keys(run, machine); };
    slots.show_retrace = [&run, &m] {
        send_sound(run, m.clock.now_us);
        present(run, m);
        pace(run, m);
    };
    slots.show_between = [&run, &m] { return between_retraces(run, m, false); };
    if (run.has(flag_keyboard)) slots.show_idle = [&run, &m](bool) { between_retraces(run, m, true); };
    if (run.has(flag_frame_log))
        slots.record_retrace = [&run, &m] {
            display_state_bytes(m, run.display_state);
            js_frame_log(m.mode == DisplayMode::mode13h ? 1 : 0, run.display_state.data(),
                         static_cast<int>(run.display_state.size()), static_cast<double>(m.clock.retraces));
        };
    slots.record_scene_start = [&m](const char* name) {
        js_scene(name, static_cast<double>(m.clock.retraces), read_tick_counter(),
                 static_cast<double>(m.clock.now_us));
    };
    // Esc again during the end screen: it finishes at once, unseen and unheard.
    slots.pause_sound = [&run](bool paused) {
        if (paused && run.core.viewer.hurrying) run.flags &= ~(flag_real_time | flag_present | flag_sound);
    };
    slots.notice = say;
    slots.say_now = say;
}

void attach_fm(WebRun& run) {
    run.hardware = std::make_shared<SoundHardware>();
    run.hardware->sink = [&run](SoundEvent&& event) {
        if (event.kind != SoundEventKind::opl_register) return;  // no MIDI synthesizer here
        if (run.has(flag_chip_samples)) js_opl_write(static_cast<double>(event.time_us), event.reg, event.value);
        if (!run.has(flag_sound)) return;
        fm_render_to(run.fm, opl_sample_at(event.time_us));
        fm_write_register(run.fm, event.reg, event.value);
    };
    attach_sound_hardware(run.hardware);
}

}  // namespace
}  // namespace hollomer

using namespace hollomer;

extern "C" {

// Runs the program with the command tail and flags (RunFlags); the archive is read from the
// current directory of the module's file system. Returns the exit status as natively.
// `keys` is a --keys list ("" for none). Resolves after the end.
EMSCRIPTEN_KEEPALIVE int hollomer_web_run(const char* tail, int flags, const char* keys) {
    WebRun run;
    RunCore& core = run.core;
    run.flags = flags;
    core.tail = tail;
    core.keyboard = run.has(flag_keyboard);
    core.usage_only = usage_requested(prepare_command_line(tail));
    std::string key_error;
    if (!read_key_feed(std::string(keys), core.keys, key_error)) {
        say(key_error);
        return 1;
    }
    // The clock is always virtual: the page paces the run by what it has heard.
    power_on(core.tail, core.directory, false);
    fm_reset(run.fm);
    attach_fm(run);
    connect_page(run);
    run.last_yield_ms = js_wall_ms();

    const int status = run_with_seeks(core, std::nullopt);
    Machine& m = core.m;
    run.hardware->sink = nullptr;
    // What the chip still sounds (the last notes' release) up to the program's end.
    send_sound(run, m.clock.now_us);
    present(run, m);
    m.hooks = {};

    // What a terminal would show after the program: the usage text, the message it stopped
    // with, or the end screen's text, for the page to show as text.
    const RunReport report = run_report(core, status);
    if (report.usage) {
        const std::string usage = printed_text_to_terminal(core.printed, false);
        EM_ASM({ const h = Module.hollomerHost; if (h && h.usage) h.usage(UTF8ToString($0)); }, usage.c_str());
    } else if (!report.stop_line.empty()) {
        // As the native program says it on standard error.
        const std::string line = "hollomer: " + report.stop_line;
        EM_ASM({ const h = Module.hollomerHost; if (h && h.message) h.message(UTF8ToString($0)); }, line.c_str());
    }
    if (report.end_text) {
        const std::string html = text_screen_html(m);
        EM_ASM({ const h = Module.hollomerHost; if (h && h.endText) h.endText(UTF8ToString($0)); }, html.c_str());
    }
    return status;
}

}  // extern "C"
