// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sound/midi_synth.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/sound/sound_levels.h"

namespace hollomer {

// Drives one FluidSynth instance by frame count instead of by a clock. The caller renders up to
// the frame where a message falls, sends the message, and takes interleaved stereo floats from the
// queue. Rendering and skipping advance the same frame counter, so a message sent before rendering
// to its frame would sound too early. Creation finds out the mixing level from the soundfont's
// file name and reports failure as text.
struct MidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int64_t frames = 0;
    float level = 1.0f;
    SampleQueue output;
};

namespace {

constexpr int64_t block_frames = 512;

// stat follows links, so a link to a regular file passes while a folder of that name does not.
bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> data_directories() {
    std::vector<std::string> dirs;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) dirs.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.local/share");
    std::string_view list = "/usr/local/share:/usr/share";
    if (const char* xdg = std::getenv("XDG_DATA_DIRS"); xdg && *xdg) list = xdg;
    while (!list.empty()) {
        auto colon = list.find(':');
        // Empty entries are left out: "/a::/b" gives /a and /b.
        if (colon != 0) dirs.emplace_back(list.substr(0, colon));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    // The standard folders are searched even when XDG_DATA_DIRS leaves them out. A folder listed
    // twice does no harm, as the first hit ends the search.
    for (const char* standard : {"/usr/local/share", "/usr/share"}) dirs.emplace_back(standard);
    return dirs;
}

void ignore_log(int, const char*, void*) {}

}  // namespace

std::optional<std::string> find_soundfont_named(std::string_view file_name) {
    for (const auto& dir : data_directories())
        for (const char* sub : {"/sounds/sf2/", "/soundfonts/"})
            if (const std::string path = dir + sub + std::string(file_name); is_file(path)) return path;
    return std::nullopt;
}

std::optional<std::string> find_soundfont(const std::optional<std::string>& given) {
    // A given path that is no file yields nullopt; the default names are not tried in its place.
    if (given) return is_file(*given) ? given : std::nullopt;
    for (const char* name : {"FluidR3_GM.sf2", "TimGM6mb.sf2"})
        if (auto path = find_soundfont_named(name)) return path;
    return std::nullopt;
}

void MidiSynthDeleter::operator()(MidiSynth* s) const {
    // The synthesizer was made from the settings, so it goes first. Either may be null when
    // creation stopped halfway.
    if (s->synth) delete_fluid_synth(s->synth);
    if (s->settings) delete_fluid_settings(s->settings);
    delete s;
}

MidiSynthPtr make_midi_synth(const std::string& soundfont, std::string& why_not) {
    // FluidSynth's own chatter would be a second line for one problem; ours says it.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, ignore_log, nullptr);
    // Owned from here on, so each early return below frees what was made so far.
    MidiSynthPtr s(new MidiSynth);
    s->settings = new_fluid_settings();
    if (!s->settings) {
        why_not = "cannot make the synthesizer's settings";
        return nullptr;
    }
    // The synthesizer takes these settings when it is created, so they must be in place before
    // new_fluid_synth.
    fluid_settings_setnum(s->settings, "synth.sample-rate", 48000.0);
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    // This turns off FluidSynth's own locking: calls on one synthesizer must not overlap between
    // threads.
    fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
    s->synth = new_fluid_synth(s->settings);
    if (!s->synth) {
        why_not = "cannot start the synthesizer";
        return nullptr;
    }
    // A file of another kind is told apart first: the loader FluidSynth would try on it prints
    // its own warning before ours.
    if (!fluid_is_soundfont(soundfont.c_str())) {
        why_not = "the soundfont " + soundfont + " is not a SoundFont file";
        return nullptr;
    }
    if (fluid_synth_sfload(s->synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        why_not = "cannot load the soundfont " + soundfont;
        return nullptr;
    }
    // Known by the file's own name, also through a link (Debian's default-GM.sf2).
    std::error_code error;
    const auto file = std::filesystem::canonical(soundfont, error);
    s->level = level_factor(soundfont_level_db(error ? soundfont : file.string()));
    return s;
}

void midi_synth_render_to(MidiSynth& s, int64_t end) {
    while (s.frames < end) {
        // The last block is cut to fit: 1,200 frames are made as 512, 512 and 176.
        const int64_t n = std::min(block_frames, end - s.frames);
        float* out = s.output.room(2 * static_cast<size_t>(n));
        // Both channels write into one buffer, left from offset 0 and right from offset 1, each
        // with a step of 2, which interleaves them.
        fluid_synth_write_float(s.synth, static_cast<int>(n), out, 0, 2, out, 1, 2);
        s.output.commit(2 * static_cast<size_t>(n));
        s.frames += n;
    }
}

void midi_synth_send(MidiSynth& s, const std::vector<uint8_t>& m) {
    if (m.empty()) return;
    const uint8_t status = m[0];
    const int channel = status & 0x0F;
    // A data byte missing from a short message reads as 0.
    auto data = [&](size_t i) { return i < m.size() ? int{m[i]} : 0; };
    switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(s.synth, channel, data(1)); return;
        case 0x90: fluid_synth_noteon(s.synth, channel, data(1), data(2)); return;
        case 0xA0: fluid_synth_key_pressure(s.synth, channel, data(1), data(2)); return;
        case 0xB0: fluid_synth_cc(s.synth, channel, data(1), data(2)); return;
        case 0xC0: fluid_synth_program_change(s.synth, channel, data(1)); return;
        case 0xD0: fluid_synth_channel_pressure(s.synth, channel, data(1)); return;
        // The low seven bits come first: data bytes 00 40 give 64 << 7 = 8192, the centre
        // position.
        case 0xE0: fluid_synth_pitch_bend(s.synth, channel, data(1) | (data(2) << 7)); return;
        default: break;
    }
    if (status == 0xFF) {
        fluid_synth_system_reset(s.synth);
    } else if (status == 0xF0 && m.size() >= 2) {
        // FluidSynth wants the content without F0 and F7: of the six bytes F0 7E 7F 09 01 F7, four
        // are passed. Without a closing F7 only the first byte is taken off.
        const size_t inner = m.size() - (m.back() == 0xF7 ? 2 : 1);
        fluid_synth_sysex(s.synth, reinterpret_cast<const char*>(m.data() + 1), static_cast<int>(inner),
                          nullptr, nullptr, nullptr, 0);
    }
}

int64_t midi_synth_skip_to(MidiSynth& s, int64_t end, bool keep_effects_in_step) {
    int64_t dropped = 0;
    if (keep_effects_in_step) {
        // The synthesizer runs, with no notes: its effects' modulation moves on as it would.
        while (s.frames < end) {
            // Going in steps of 2,048 frames and clearing after each keeps the queue small over a
            // long skip.
            midi_synth_render_to(s, std::min(end, s.frames + 4 * block_frames));
            dropped += static_cast<int64_t>(s.output.size() / 2);
            s.output.clear();
        }
    }
    // Reached with frames left only when the effects need not keep step; the counter then jumps
    // without rendering.
    if (end > s.frames) {
        dropped += end - s.frames;
        s.frames = end;
    }
    // Frames rendered earlier and not yet taken are dropped and counted too.
    dropped += static_cast<int64_t>(s.output.size() / 2);
    s.output.clear();
    return dropped;
}

int64_t midi_synth_frames(const MidiSynth& s) { return s.frames; }
float midi_synth_level(const MidiSynth& s) { return s.level; }
SampleQueue& midi_synth_output(MidiSynth& s) { return s.output; }

}  // namespace hollomer
