// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's side of a run: the page (or a test in node) calls hollomer_web_run, which runs
// the demo on the emulated PC and hands every frame, every block of sound (FM and General MIDI,
// midi_stream.h) and the way the program ended to the JavaScript host object `Module.hollomerHost`.
//
// The demo's loop blocks (it waits for retraces and polls the keyboard), so the build uses
// ASYNCIFY: at each retrace the run sleeps until the page's clock reaches the retrace's time,
// and screens that never wait for a retrace yield to the browser at about the display's rate.
// The emulated clock always runs on virtual time, so a run that never falls behind the page's
// clock makes exactly the frames of a headless native run.
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "host/display/display_picture.h"
#include "driver/demo.h"
#include "host/host_options.h"
#include "host/run/key_script.h"
#include "host/run/measure_timeline.h"
#include "host/viewer/feedback.h"
#include "host/run/run_core.h"
#include "host/terminal/ansi_text.h"
#include "host/viewer/viewer.h"
#include "host/viewer/viewer_keys.h"
#include "runtime/run_state.h"
#include "platform/display_frame.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sound_hardware.h"
#include "host/sound/sound_levels.h"
#include "web/fm_stream.h"
#include "web/midi_stream.h"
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
// The part of the picture that differs from the last one sent is [x, y, x + w, y + h) (all of it
// after a picture the page may not hold).
EM_JS(void, js_present, (const uint8_t* rgba, int width, int height, double time_us, double retrace,
                         int x, int y, int w, int h), {
    const host = Module.hollomerHost;
    if (host && host.present)
        host.present(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, width, height, time_us, retrace,
                     rgba ? [x, y, x + w, y + h] : null);
});
// text: a text screen's characters (rows of 80, "\n" between them) and its 4,000 bytes of
// (character, attribute) cells.
EM_JS(void, js_text, (const char* text, const uint8_t* cells), {
    const h = Module.hollomerHost;
    if (h && h.text) h.text(UTF8ToString(text), HEAPU8.slice(cells, cells + 4000));
});
// sound: stereo frames of the FM chip's sound, the first of them the chip's sample number first.
EM_JS(void, js_sound, (const float* frames, int count, double first), {
    const h = Module.hollomerHost;
    if (h && h.sound) h.sound(HEAPF32.subarray(frames >> 2, (frames >> 2) + 2 * count), first);
});
EM_JS(void, js_chip_samples, (const int16_t* samples, int count), {
    const h = Module.hollomerHost;
    if (h && h.chipSamples) h.chipSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * count));
});
// How many rows the page shows a mode 13h picture in (the device pixels of its height, when its
// width is a whole multiple of 320); 200 for the picture as it is.
EM_JS(int, js_picture_rows, (), {
    const h = Module.hollomerHost;
    return h && h.pictureRows ? h.pictureRows() : 200;
});
EM_JS(void, js_frame_log, (int kind, const uint8_t* bytes, int length, double retrace), {
    const h = Module.hollomerHost;
    if (h && h.frameLog) h.frameLog(kind, HEAPU8.subarray(bytes, bytes + length), retrace);
});
EM_JS(void, js_scene, (const char* name, double retrace, int tick, double time_us, int vsync_mode), {
    const h = Module.hollomerHost;
    if (h && h.scene) h.scene(UTF8ToString(name), retrace, tick, time_us, vsync_mode);
});
EM_JS(void, js_opl_write, (double time_us, int reg, int value), {
    const h = Module.hollomerHost;
    if (h && h.oplWrite) h.oplWrite(time_us, reg, value);
});
// A message of the MPU-401 as the synthesizer gets it (for tests).
EM_JS(void, js_midi_message, (double time_us, const uint8_t* bytes, int length), {
    const h = Module.hollomerHost;
    if (h && h.midiMessage) h.midiMessage(time_us, HEAPU8.slice(bytes, bytes + length));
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

// The viewer's side of the run: the status words, the sound held or going on, its level, the
// picture's fit; a seek's start (what is queued is of the run left) and its arrival (heard
// from now_us, the current scene began at scene_retrace); the demo waits for a key.
EM_JS(void, js_status, (const char* text), {
    const h = Module.hollomerHost;
    if (h && h.status) h.status(UTF8ToString(text));
});
EM_JS(void, js_pause_sound, (int paused), {
    const h = Module.hollomerHost;
    if (h && h.pauseSound) h.pauseSound(paused !== 0);
});
EM_JS(void, js_set_gain, (double gain, int volume, int muted), {
    const h = Module.hollomerHost;
    if (h && h.setGain) h.setGain(gain, volume, muted !== 0);
});
EM_JS(void, js_toggle_scaling, (), {
    const h = Module.hollomerHost;
    if (h && h.toggleScaling) h.toggleScaling();
});
EM_JS(void, js_restart_sound, (), {
    const h = Module.hollomerHost;
    if (h && h.restartSound) h.restartSound();
});
EM_JS(void, js_arrived, (double now_us, const char* scene, double scene_retrace, int vsync_mode), {
    const h = Module.hollomerHost;
    if (h && h.arrived) h.arrived(now_us, UTF8ToString(scene), scene_retrace, vsync_mode);
});
// feedback: what the picture is to tell the viewer (the viewer's Feedback, with the demo's time
// line when known), as JSON.
EM_JS(void, js_feedback, (const char* json), {
    const h = Module.hollomerHost;
    if (h && h.feedback) h.feedback(JSON.parse(UTF8ToString(json)));
});
// waiting: the demo waits for a key and makes no time (1), or makes time again (0).
EM_JS(void, js_idle, (int waiting), {
    const h = Module.hollomerHost;
    if (h && h.idle) h.idle(waiting !== 0);
});

namespace hollomer {
namespace {

// A screen that does not wait for the retrace is shown, and the browser given its turn, this
// often (about the display's rate).
constexpr double yield_interval_ms = 14;

enum RunFlags : int {
    flag_real_time = 1,      // follow the page's clock; otherwise virtual time at full speed
    flag_sound = 2,          // make the sound (the FM chip's and the General MIDI synthesizer's)
    flag_frame_log = 4,      // hand every retrace's display bytes to frameLog
    flag_chip_samples = 8,   // hand the chip's own samples to chipSamples
    flag_keyboard = 16,      // a person can type: never give up waiting for a key
    flag_present = 32,       // show frames
    flag_midi_messages = 64, // hand every MIDI message to midiMessage
};

struct WebRun {
    RunCore core;
    int flags = 0;
    HostOptions options;
    std::shared_ptr<SoundHardware> hardware;
    FmStream fm;
    MidiStream midi;
    double last_yield_ms = 0;
    std::vector<uint8_t> last_picture;   // the last text mode picture sent to the page (RGB),
    int last_text_width = 0;             // this many pixels wide
    bool last_was_13h = false;           // the last picture sent was mode 13h, from these:
    std::array<uint8_t, screen_width * screen_height> last_vga{};
    std::array<uint8_t, 768> last_dac{};
    std::vector<uint8_t> rgba;           // the last picture sent as RGBA, for the canvas
    std::vector<uint8_t> next_rgba;      // the one being made
    std::vector<uint8_t> scaled;         // mode 13h's, in the rows the page shows it in
    ScaleTaps row_taps;
    int rows = screen_height;
    std::vector<uint8_t> display_state;  // what the frame log hashes
    bool shown_text = false;             // the last frame shown was text mode, with these cells
    std::array<uint8_t, 4000> text_cells{};
    int64_t presented_retrace = -1;      // the retrace whose display was sent last
    bool idle = false;                   // the demo waits for a key (the page was told)
    bool has(int flag) const { return (flags & flag) != 0; }
};

// Everything the chip and the synthesizer have made up to now goes to the page, mixed as
// natively: each at its level, the peaks limited.
void send_sound(WebRun& run, int64_t until_us) {
    if (!run.has(flag_sound) || run.fm.catching_up) return;
    fm_render_to(run.fm, opl_sample_at(until_us));
    if (!run.fm.output.empty()) {
        const int count = static_cast<int>(run.fm.output.size() / 2);
        midi_mix_into(run.midi, run.fm.output.data(), run.fm.chip_samples - count, count);
        for (float& sample : run.fm.output) sample = limit_peak(sample);
        js_sound(run.fm.output.data(), count, static_cast<double>(run.fm.chip_samples - count));
        run.fm.output.clear();
    }
    if (run.has(flag_chip_samples) && !run.fm.chip_output.empty()) {
        js_chip_samples(run.fm.chip_output.data(), static_cast<int>(run.fm.chip_output.size() / 2));
    }
    run.fm.chip_output.clear();
}

// The next picture is sent whatever the last one was (the page dropped what it held).
void forget_pictures(WebRun& run) {
    run.last_was_13h = false;
    run.last_picture.clear();
    run.shown_text = false;
    run.presented_retrace = -1;
}

void present(WebRun& run, const Machine& m) {
    if (!run.has(flag_present)) return;
    run.presented_retrace = m.clock.retraces;
    // The characters of a text screen, whenever they change, so that it can be read.
    const bool text = m.mode == DisplayMode::text;
    if (text && (!run.shown_text || !std::equal(m.text.begin(), m.text.begin() + 4000, run.text_cells.begin()))) {
        std::copy_n(m.text.begin(), 4000, run.text_cells.begin());
        js_text(text_screen_text(m).c_str(), run.text_cells.data());
    }
    run.shown_text = text;
    // A picture like the last one is not sent again (a fifth of the demo's frames are). Mode
    // 13h's is told by the memory and the DAC it comes from.
    // Of a picture, the page draws only the part that changed (the compositor then redraws only
    // that part of the screen).
    bool same = false;
    int width = screen_width;
    int height = screen_height;
    PictureBox changed{0, 0, screen_width, screen_height};
    const uint8_t* pixels = run.rgba.data();
    if (!text) {
        // Sharp in the page's rows: every row as tall as the others (the page repeats the
        // columns a whole number of times itself).
        const int rows = std::max(js_picture_rows(), screen_height);
        const bool comparable = run.last_was_13h && rows == run.rows;
        const bool same_colours = comparable && m.dac.entries == run.last_dac;
        if (same_colours) {
            // The same colours: the memory tells what changed, and only those rows are made.
            changed = changed_box(run.last_vga, m.vga, screen_width, 1);
            if (!changed.empty()) mode13h_to_rgba(m, run.rgba, changed.y, changed.y + changed.height);
        } else {
            mode13h_to_rgba(m, run.next_rgba);
            // Other colours can make the same picture (an unused colour fading).
            if (comparable) changed = changed_box(run.rgba, run.next_rgba, screen_width);
            std::swap(run.rgba, run.next_rgba);
        }
        same = changed.empty();
        if (!same || !same_colours) {
            run.last_vga = m.vga;
            run.last_dac = m.dac.entries;
        }
        pixels = run.rgba.data();
        if (!same) {
            if (rows != run.rows) run.row_taps = sharp_scale_taps(screen_height, rows);
            run.rows = rows;
        }
        if (rows != screen_height) {
            if (!same) {
                const auto [first, end] = comparable ? scaled_rows_of(run.row_taps, changed.y, changed.height)
                                                     : std::pair{0, rows};
                scale_rows_rgba(run.rgba, screen_width, run.row_taps, run.scaled, first, end);
                changed.y = first;
                changed.height = end - first;
            }
            pixels = run.scaled.data();
            height = rows;
        }
        run.last_was_13h = true;
        run.last_picture.clear();
    } else {
        // Of a text picture too, only the part that changed is drawn (the cursor, a scroll).
        RenderedPicture picture = render_display(m, text_blink_phases(m.clock.retraces));
        width = picture.width;
        height = picture.height;
        const bool comparable = run.last_picture.size() == picture.rgb.size() && run.last_text_width == width;
        changed = comparable ? changed_box(run.last_picture, picture.rgb, width, 3) : PictureBox{0, 0, width, height};
        same = changed.empty();
        if (!same) {
            rgb_to_rgba(picture.rgb, run.rgba);
            pixels = run.rgba.data();
            run.last_picture = std::move(picture.rgb);
            run.last_text_width = width;
        }
        run.last_was_13h = false;
    }
    js_present(same ? nullptr : pixels, width, height, static_cast<double>(m.clock.now_us),
               static_cast<double>(m.clock.retraces), changed.x, changed.y, changed.width, changed.height);
}

// The emulated time never falls behind what is being heard: a run too slow for real time skips
// ahead as the native real-time clock does.
void catch_up(WebRun& run, Machine& m) {
    if (!run.has(flag_real_time) || run.core.catching_up) return;
    const double heard = js_heard_us();
    if (heard > static_cast<double>(m.clock.now_us)) m.clock.now_us = static_cast<int64_t>(heard);
}

// Sleep (giving the browser its turn) until the page's clock lets the run reach time_us.
// Returns whether it slept. With a sound buffer ahead of what is heard, the first sleep goes on
// until there is room for a few retraces more (a third of the buffer, at most 30 ms), so that
// the run wakes the browser about every other retrace rather than at each; without one, the run
// must not fall behind, and wakes at the time itself.
bool wait_for_horizon(WebRun& run, int64_t time_us) {
    bool slept = false;
    for (;;) {
        const double horizon = js_horizon_us();
        if (horizon >= static_cast<double>(time_us)) return slept;
        const double room_ms = slept ? 0 : std::clamp((horizon - js_heard_us()) / 3000.0, 0.0, 30.0);
        const double ahead_ms = (static_cast<double>(time_us) - horizon) / 1000.0 + room_ms;
        emscripten_sleep(static_cast<unsigned>(std::clamp(std::ceil(ahead_ms), 1.0, 40.0)));
        run.last_yield_ms = js_wall_ms();
        slept = true;
    }
}

// Gives the browser its turn at about the display's rate, even when the run is behind the
// page's clock, and holds the run while it is ahead of the sound buffer.
void pace(WebRun& run, Machine& m) {
    if (!run.has(flag_real_time) && !run.has(flag_present)) return;
    // The demo makes time again (the key it waited for came): pictures wait for their time.
    if (run.idle) {
        run.idle = false;
        js_idle(0);
    }
    if (!wait_for_horizon(run, m.clock.now_us) && js_wall_ms() - run.last_yield_ms >= yield_interval_ms) {
        emscripten_sleep(0);
        run.last_yield_ms = js_wall_ms();
    }
    catch_up(run, m);
}

// Between retraces: at about the display's rate, show the screen, send the sound and let the
// browser run (which also delivers the keys typed meanwhile). A screen waiting for a key
// sleeps a display's time at each look; its time stands still meanwhile, as in a run played
// again for a seek, so that every moment of the run has one time, however long the menus
// waited.
bool between_retraces(WebRun& run, Machine& m, bool idle) {
    if (!idle && js_wall_ms() - run.last_yield_ms < yield_interval_ms) return false;
    catch_up(run, m);
    present(run, m);
    send_sound(run, m.clock.now_us);
    if (idle) {
        if (!run.idle) js_idle(1);
        run.idle = true;
        emscripten_sleep(static_cast<unsigned>(yield_interval_ms));
        run.last_yield_ms = js_wall_ms();
    } else {
        pace(run, m);
    }
    return true;
}

// The page's own controls send commands among the keys: "seek=TARGET" (a scene's name or
// seconds, as --start takes), "volume=N" and "mute" (which work before the show too).
bool page_command(WebRun& run, const std::string& name) {
    Viewer& viewer = run.core.viewer;
    if (name.starts_with("seek=")) {
        if (const auto target = parse_seek_target(std::string_view(name).substr(5))) viewer_seek(viewer, *target);
        return true;
    }
    if (name.starts_with("volume=")) {
        int volume = 0;
        const auto [end, error] = std::from_chars(name.data() + 7, name.data() + name.size(), volume);
        if (error == std::errc{} && end == name.data() + name.size()) viewer_set_volume(viewer, volume, false);
        return true;
    }
    if (name == "mute") {
        viewer_set_volume(viewer, viewer.volume, !viewer.muted);
        return true;
    }
    return false;
}

// The keys typed on the page since the last look go to the BIOS buffer (a full buffer drops
// them, as the BIOS does); during the show the run core gives the viewer's to the viewer. While a
// seek plays the run again, the browser is given its turn here, so that keys and commands still
// come.
void move_typed_keys(WebRun& run, Machine& m) {
    if (run.core.catching_up) {
        emscripten_sleep(0);
        run.last_yield_ms = js_wall_ms();
    }
    char name[64];
    while (js_next_key(name, sizeof name) > 0) {
        if (page_command(run, name)) continue;
        std::string error;
        const auto keys = parse_key_list(name, error);
        if (!keys) continue;
        for (const ScriptedKey& key : *keys) type_key(m, key.key);
    }
}

// Where the show is when a seek arrives, for the page's time line.
void tell_arrival(WebRun& run, int64_t now_us) {
    const Viewer& viewer = run.core.viewer;
    const auto names = demo_scene_names();
    const std::string scene = viewer.scene >= 0 ? std::string(names[static_cast<size_t>(viewer.scene)]) : "";
    js_arrived(static_cast<double>(now_us), scene.c_str(), static_cast<double>(viewer.scene_start_retrace),
               static_cast<int>(run_state().options.vsync_mode));
}

void say(const std::string& line) { std::fprintf(stderr, "hollomer: %s\n", line.c_str()); }

void append_json_string(std::string& out, std::string_view text);

// The viewer's feedback for the page, with the time line it is measured on.
std::string feedback_json(const Feedback& f, const std::optional<DemoTimeline>& timeline) {
    std::string json = "{\"line\":";
    append_json_string(json, feedback_line(f));
    json += ",\"state\":";
    append_json_string(json, f.state);
    json += ",\"message\":";
    append_json_string(json, f.message);
    json += ",\"keys\":";
    json += f.keys_help ? "true" : "false";
    json += ",\"where\":";
    if (f.where) {
        json += "{\"scene\":";
        append_json_string(json, f.where->scene);
        json += ",\"time\":";
        append_json_string(json, f.where->time);
        json += "}";
    } else {
        json += "null";
    }
    json += ",\"timeline\":";
    if (timeline) {
        json += "{\"end\":" + std::to_string(timeline->end_us) + ",\"scenes\":[";
        for (size_t i = 0; i < timeline->scenes.size(); ++i) {
            if (i > 0) json += ',';
            json += '[';
            append_json_string(json, timeline->scenes[i].name);
            json += ',' + std::to_string(timeline->scenes[i].at_us) + ']';
        }
        json += "]}";
    } else {
        json += "null";
    }
    return json + "}";
}

void attach_sound(WebRun& run) {
    run.hardware = std::make_shared<SoundHardware>();
    run.hardware->config.sb_base = run.options.sb_base;
    run.hardware->config.mpu_base = run.options.mpu_base;
    run.hardware->sink = [&run](SoundEvent&& event) {
        if (event.kind == SoundEventKind::midi_message) {
            if (run.has(flag_midi_messages) && !run.midi.catching_up)
                js_midi_message(static_cast<double>(event.time_us), event.midi.data(), static_cast<int>(event.midi.size()));
            if (run.has(flag_sound)) midi_take(run.midi, event.time_us, std::move(event.midi));
            return;
        }
        if (event.kind != SoundEventKind::opl_register) return;
        if (run.has(flag_chip_samples) && !run.fm.catching_up)
            js_opl_write(static_cast<double>(event.time_us), event.reg, event.value);
        if (run.has(flag_sound)) fm_write_at(run.fm, event.time_us, event.reg, event.value);
    };
    attach_sound_hardware(run.hardware);
}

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
    // Paused: the picture of the retrace it paused at is shown (a seek that arrived paused has
    // not shown its own yet); the browser has its turn meanwhile.
    slots.show_paused = [&run, &m] {
        if (run.presented_retrace != m.clock.retraces) present(run, m);
        emscripten_sleep(static_cast<unsigned>(yield_interval_ms));
        run.last_yield_ms = js_wall_ms();
    };
    if (run.has(flag_frame_log))
        slots.record_retrace = [&run, &m] {
            display_state_bytes(m, run.display_state);
            js_frame_log(m.mode == DisplayMode::mode13h ? 1 : 0, run.display_state.data(),
                         static_cast<int>(run.display_state.size()), static_cast<double>(m.clock.retraces));
        };
    slots.record_scene_start = [&m](const char* name) {
        js_scene(name, static_cast<double>(m.clock.retraces), read_tick_counter(),
                 static_cast<double>(m.clock.now_us), static_cast<int>(run_state().options.vsync_mode));
    };
    // A seek plays the run again from its start: what the page holds of the run left goes, the
    // chip and the synthesizer start again, and what they are sent is kept until the seek
    // arrives.
    slots.restart_sound = [&run](int64_t) {
        fm_reset(run.fm);
        run.fm.catching_up = true;
        midi_restart(run.midi);
        forget_pictures(run);
        attach_sound(run);
        js_restart_sound();
    };
    slots.sound_arrived = [&run](int64_t now_us) {
        if (run.has(flag_sound)) fm_caught_up(run.fm, now_us);
        midi_caught_up(run.midi, now_us);
        run.fm.catching_up = false;
        tell_arrival(run, now_us);
    };
    slots.pause_sound = [&run, &m](bool paused) {
        // Esc again during the end screen: it finishes at once, unseen and unheard.
        if (paused && run.core.viewer.hurrying) {
            run.flags &= ~(flag_real_time | flag_present | flag_sound);
            return;
        }
        send_sound(run, m.clock.now_us);
        js_pause_sound(paused ? 1 : 0);
    };
    // A new level from this moment of the run on: what was made before it keeps the old one.
    slots.set_gain = [&run, &m](float gain) {
        send_sound(run, m.clock.now_us);
        js_set_gain(gain, run.core.viewer.volume, run.core.viewer.muted ? 1 : 0);
    };
    slots.show_status = [](const std::string& status) { js_status(status.c_str()); };
    slots.show_feedback = [&run](const Feedback& feedback) {
        js_feedback(feedback_json(feedback, run.core.viewer.timeline).c_str());
    };
    slots.toggle_scaling = [] { js_toggle_scaling(); };
    slots.notice = say;
    slots.say_now = say;
}

// The words of the page's address, one a line, as the native program's arguments.
ParsedCommandLine parse_page_words(const char* words) {
    std::vector<std::string> list;
    std::string_view rest = words;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) list.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::vector<const char*> argv{"hollomer"};
    for (const std::string& word : list) argv.push_back(word.c_str());
    ParsedCommandLine parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
    // The host options that mean something on a page; the others are said and left out.
    static constexpr std::string_view on_the_page[] = {"headless", "keys", "start", "volume", "scaling",
                                                        "fullscreen", "sb-base", "mpu-base"};
    for (const std::string& word : list) {
        if (!word.starts_with("--")) continue;
        const std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos : word.find('=') - 2);
        if (!closest_host_option(name) || *closest_host_option(name) != name) continue;   // unknown: an error already
        if (std::find(std::begin(on_the_page), std::end(on_the_page), name) == std::end(on_the_page))
            parsed.errors.push_back("--" + name + " is not available in the browser");
    }
    return parsed;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The demo's time line for the address's words, measured while the page waits for Start.
struct MeasuredForWords {
    std::string words;
    std::optional<MeasuredTimeline> measured;
};
MeasuredForWords& measured_timeline() {
    static MeasuredForWords measured;
    return measured;
}

}  // namespace
}  // namespace hollomer

using namespace hollomer;

extern "C" {

// What the page needs to know of its address's words before the run: as JSON, the lines the
// native program would say before running (errors: it would not run; notices: the demo's
// words it ignores), and the options the page itself acts on.
EMSCRIPTEN_KEEPALIVE const char* hollomer_web_options(const char* words) {
    static std::string json;
    const ParsedCommandLine parsed = parse_page_words(words);
    const HostOptions& o = parsed.host;
    json = "{\"errors\":[";
    for (size_t i = 0; i < parsed.errors.size(); ++i) {
        if (i > 0) json += ',';
        append_json_string(json, parsed.errors[i]);
    }
    json += "],\"notices\":[";
    const bool usage = usage_requested(prepare_command_line(parsed.tail));
    const std::vector<std::string> notices = usage ? std::vector<std::string>{} : unknown_demo_word_lines(parsed.tail);
    for (size_t i = 0; i < notices.size(); ++i) {
        if (i > 0) json += ',';
        append_json_string(json, notices[i]);
    }
    json += "],\"headless\":";
    json += o.front_end == FrontEndKind::headless ? "true" : "false";
    json += ",\"fullscreen\":";
    json += o.fullscreen ? "true" : "false";
    json += ",\"fit\":";
    json += o.scaling == WindowScaling::fit ? "true" : "false";
    json += ",\"volume\":" + std::to_string(o.volume);
    json += ",\"start\":";
    json += o.start ? "true" : "false";
    // The keys table, as the window shows it, but for the Ctrl keys (screenshots, recordings,
    // Ctrl+C), which the page leaves to the browser.
    json += ",\"keyRows\":[";
    bool first = true;
    for (const ViewerKeyRow& row : viewer_key_rows()) {
        if (!row.in_window || row.keys.starts_with("Ctrl+")) continue;
        if (!first) json += ',';
        first = false;
        json += '[';
        append_json_string(json, row.keys);
        json += ',';
        append_json_string(json, row.does);
        json += ']';
    }
    json += "],\"keysTitle\":";
    append_json_string(json, keys_help_title);
    json += ",\"keysFooter\":";
    append_json_string(json, keys_help_footer);
    json += "}";
    return json.c_str();
}

// Measures the demo's time line for the address's words (a run of its own, silent, in virtual
// time, with the keys the setup screen is to get: about half a second), for the run that starts
// with the same words. Call it while no run is going on.
EMSCRIPTEN_KEEPALIVE void hollomer_web_measure(const char* words) {
    MeasuredForWords& cache = measured_timeline();
    cache = {words, std::nullopt};
    const ParsedCommandLine parsed = parse_page_words(words);
    if (!parsed.errors.empty() || usage_requested(prepare_command_line(parsed.tail))) return;
    KeyFeed keys;
    std::string error;
    if (!read_key_feed(parsed.host.keys, keys, error)) return;
    TimelineRun timeline_run;
    timeline_run.tail = parsed.tail;
    timeline_run.keys = timeline_keys(keys.given ? std::optional(keys.scripted) : std::nullopt);
    timeline_run.sb_base = parsed.host.sb_base;
    timeline_run.mpu_base = parsed.host.mpu_base;
    cache.measured = measure_demo_timeline(timeline_run);
}

// Runs the program with the address's words (one a line, as hollomer_web_options takes them)
// and flags (RunFlags); the archive is read from the current directory of the module's file
// system. Returns the exit status as natively. Resolves after the end.
EMSCRIPTEN_KEEPALIVE int hollomer_web_run(const char* words, int flags) {
    WebRun run;
    RunCore& core = run.core;
    const ParsedCommandLine parsed = parse_page_words(words);
    // The native program says each mistake and does not run.
    if (!parsed.errors.empty()) {
        for (const std::string& error : parsed.errors) say(error);
        return 2;
    }
    run.options = parsed.host;
    run.flags = flags;
    core.tail = parsed.tail;
    core.keyboard = run.has(flag_keyboard);
    core.mpu_base = run.options.mpu_base;
    core.usage_only = usage_requested(prepare_command_line(core.tail));
    if (!core.usage_only)
        for (const std::string& line : unknown_demo_word_lines(core.tail)) say(line);
    std::string key_error;
    if (!read_key_feed(run.options.keys, core.keys, key_error)) {
        say(key_error);
        return 1;
    }
    // The clock is always virtual: the page paces the run by what it has heard.
    power_on(core.tail, core.directory, false);
    fm_reset(run.fm);
    midi_reset(run.midi);
    attach_sound(run);
    connect_page(run);
    core.viewer.volume = run.options.volume;
    // Where we are in the demo: the time line measured for these words, measured again by the run
    // core when the setup screen chose other options.
    if (run.has(flag_present)) {
        const MeasuredForWords& cache = measured_timeline();
        if (cache.words == words && cache.measured && cache.measured->complete) core.viewer.timeline = cache.measured->timeline;
        core.keep_timeline = true;
    }
    js_set_gain(volume_gain(run.options.volume), run.options.volume, 0);
    run.last_yield_ms = js_wall_ms();

    const int status = run_with_seeks(core, run.options.start);
    Machine& m = core.m;
    run.hardware->sink = nullptr;
    // What the chip still sounds (the last notes' release) up to the program's end.
    send_sound(run, m.clock.now_us);
    present(run, m);
    m.hooks = {};
    if (core.ended_before_target) say("the demo ended before the place --start asked for");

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
