/*
 * Turns a song into samples by replaying its rows on an emulated OPL chip, and can store them as a
 * WAV file. render_preview loads the instruments through set_up_chip, then alternates between
 * generating samples up to a row's tick and letting play_row write that row's registers. The
 * length of the output vector serves as the clock.
 */
#include "preview_render.h"

#include <array>
#include <memory>

#include <sndfile.h>

extern "C" {
#include <adplug/nukedopl.h>
}

#include "song_timing.h"

namespace hollomer {

namespace {

constexpr std::array<int, 12> fnum_table = {363, 385, 408, 432, 458, 485,
                                            514, 544, 577, 611, 647, 686};

void set_up_chip(opl3_chip& chip, const SongSource& song) {
    OPL3_Reset(&chip, fm_sample_rate);
    for (int reg = 0; reg <= 0xF5; ++reg) OPL3_WriteReg(&chip, static_cast<Bit16u>(reg), 0);
    static constexpr std::array<int, 11> base = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63,
                                                 0x80, 0x83, 0xE0, 0xE3, 0xC0};
    for (int c = 0; c < fmt_channels; ++c) {
        // Operators sit in groups of three, eight registers apart: channel 4 gives 4 % 3 + 8 * 1 =
        // 9, so its modulator's 0x20 register is 0x29 and its carrier's is 0x2C.
        const int op = c % 3 + 8 * (c / 3);
        const auto regs = pack_instrument(song.instruments[c]);
        for (size_t i = 0; i < regs.size(); ++i) {
            const int reg = i == 10 ? 0xC0 + c : base[i] + op;
            OPL3_WriteReg(&chip, static_cast<Bit16u>(reg), regs[i]);
        }
    }
}

void play_row(opl3_chip& chip, const std::array<uint8_t, fmt_channels>& row, int mask) {
    for (int c = 0; c < fmt_channels; ++c) {
        const int cell = row[c];
        // A masked channel gets no write at all, not even its note-offs; cell 0 leaves a sounding
        // note alone.
        if (cell == 0 || !(mask >> c & 1)) continue;
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xA0 + c), 0);
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xB0 + c), 0);
        const int n = cell - 2;
        if (n < 0) continue;
        // Cell 49 gives n = 47, so f = 686 (0x2AE) and the octave is 3: 0xAE goes to 0xA0 + c, and
        // 3 * 4 | 2 | 0x20 = 0x2E, key-on bit included, to 0xB0 + c.
        const int f = fnum_table[n % 12];
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xA0 + c), static_cast<Bit8u>(f & 0xFF));
        OPL3_WriteReg(&chip, static_cast<Bit16u>(0xB0 + c),
                      static_cast<Bit8u>(((n / 12) * 4 | f / 256 | 0x20) & 0xFF));
    }
}

}  // namespace

std::vector<int16_t> render_preview(const SongSource& song, const PreviewOptions& options) {
    auto chip = std::make_unique<opl3_chip>();
    set_up_chip(*chip, song);
    const auto slots = loaded_slots(song);
    const SongSchedule schedule = song_schedule(song);
    std::vector<int16_t> out;
    auto generate_until = [&](double seconds) {
        // The target is counted from the start, so rounding does not add up over rows: at 2730.67
        // samples a tick, tick 2 ends at 5461, not 2 * 2730.
        const auto end = static_cast<size_t>(seconds * fm_sample_rate);
        Bit16s frame[2];
        while (out.size() < end) {
            OPL3_Generate(chip.get(), frame);
            out.push_back(frame[0]);
        }
    };
    for (const PlayedRow& row : schedule.rows) {
        generate_until(static_cast<double>(row.tick) / timer_ticks_per_second);
        const int slot = song.order[row.order_pos].slot;
        play_row(*chip, slots[slot][row.row], options.channel_mask);
    }
    // No key-off is written at the end of the pass, so held notes sound on into the tail.
    generate_until(static_cast<double>(schedule.loop_tick) / timer_ticks_per_second +
                   options.tail_seconds);
    return out;
}

bool write_wav_mono16(const std::string& path, const std::vector<int16_t>& samples, int rate,
                      std::string& error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    const auto written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(samples.size())) {
        error = "short write to " + path;
        return false;
    }
    return true;
}

}  // namespace hollomer
