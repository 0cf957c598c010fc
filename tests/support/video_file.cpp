// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

namespace hollomer::testing {
namespace {

// Decodes a whole video file and gathers its stream facts, frame times and sizes, and on request
// pixels and sound. decode_video opens one decoder for video and, if there is sound, one for
// audio, then feeds each packet to its decoder and drains the finished frames into the result. At
// the end both decoders are flushed for the frames they still hold. The decoders free their
// contexts on every return path, while the container is closed by hand on each.
struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }
};

// Picks FFmpeg's preferred stream of the given type and leaves its index in d.stream. On failure
// error is set, and whatever context was allocated stays with d, whose destructor frees it.
bool open_decoder(AVFormatContext* format, AVMediaType type, Decoder& d, std::string& error) {
    d.stream = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (d.stream < 0) {
        error = "no stream of that kind";
        return false;
    }
    const AVCodecParameters* par = format->streams[d.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    d.context = avcodec_alloc_context3(codec);
    // The packets' time base, as players give it: the decoder then times what it drops at
    // the start (an encoder's priming) as a player would.
    if (d.context) d.context->pkt_timebase = format->streams[d.stream]->time_base;
    if (!codec || avcodec_parameters_to_context(d.context, par) < 0 || avcodec_open2(d.context, codec, nullptr) < 0) {
        error = "cannot open a decoder";
        return false;
    }
    return true;
}

// Packs a frame into tight RGB24 rows. Source rows are found through linesize, which may be wider
// than the visible picture because of padding. Frames in other pixel formats come out black, since
// resize fills a new buffer with zeros.
void keep_rgb(const AVFrame& f, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(f.width) * f.height * 3);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            uint8_t* px = &out[(static_cast<size_t>(y) * f.width + x) * 3];
            if (f.format == AV_PIX_FMT_GBRP) {
                // GBRP keeps its planes in the order green, blue, red, so red comes from plane 2.
                px[0] = f.data[2][y * f.linesize[2] + x];
                px[1] = f.data[0][y * f.linesize[0] + x];
                px[2] = f.data[1][y * f.linesize[1] + x];
            } else if (f.format == AV_PIX_FMT_RGB24) {
                std::memcpy(px, &f.data[0][y * f.linesize[0] + 3 * x], 3);
            }
        }
}

}  // namespace

DecodedVideo decode_video(const std::string& path, const std::set<int>& keep_frames, bool keep_audio) {
    DecodedVideo v;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        v.error = "cannot open " + path;
        return v;
    }
    Decoder video, audio;
    if (avformat_find_stream_info(format, nullptr) < 0 || !open_decoder(format, AVMEDIA_TYPE_VIDEO, video, v.error)) {
        avformat_close_input(&format);
        // open_decoder sets its own message; an empty one means reading the stream info failed.
        if (v.error.empty()) v.error = "cannot read the streams";
        return v;
    }
    // A file without sound has no audio stream (audio_codec stays empty).
    const bool has_audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (has_audio && !open_decoder(format, AVMEDIA_TYPE_AUDIO, audio, v.error)) {
        avformat_close_input(&format);
        return v;
    }
    const AVStream* vs = format->streams[video.stream];
    v.video_codec = avcodec_get_name(vs->codecpar->codec_id);
    if (has_audio) v.audio_codec = avcodec_get_name(format->streams[audio.stream]->codecpar->codec_id);
    v.width = vs->codecpar->width;
    v.height = vs->codecpar->height;
    // The container's aspect ratio wins; a numerator of 0 means it is unknown there, and the
    // codec's value is used instead.
    v.sar_num = vs->sample_aspect_ratio.num ? vs->sample_aspect_ratio.num : vs->codecpar->sample_aspect_ratio.num;
    v.sar_den = vs->sample_aspect_ratio.den ? vs->sample_aspect_ratio.den : vs->codecpar->sample_aspect_ratio.den;
    v.rate_num = vs->r_frame_rate.num;
    v.rate_den = vs->r_frame_rate.den;
    v.time_base_num = vs->time_base.num;
    v.time_base_den = vs->time_base.den;
    if (has_audio) {
        const AVStream* as = format->streams[audio.stream];
        v.sample_rate = as->codecpar->sample_rate;
        // Without a duration in the container the field keeps its 0. Rescaling turns stream ticks
        // into microseconds.
        if (as->duration != AV_NOPTS_VALUE) v.audio_duration_us = av_rescale_q(as->duration, as->time_base, AVRational{1, 1000000});
    }

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frame_index = 0;
    // Takes every frame the decoder has ready and stops when it wants more input or has ended. One
    // packet may yield no frame or several, so frames are counted here and not by packet.
    auto drain = [&](Decoder& d) {
        while (avcodec_receive_frame(d.context, frame) == 0) {
            if (&d == &video) {
                const int64_t pts = frame->best_effort_timestamp;
                // With a time base of 1/25, a timestamp of 3 becomes 120000 microseconds.
                v.frame_times_us.push_back(av_rescale_q(pts, vs->time_base, AVRational{1, 1000000}));
                v.frame_sizes.emplace_back(frame->width, frame->height);
                // Indexes count decoded frames from 0, in output order. Kept pictures are
                // therefore in ascending order, and an index past the end adds none.
                if (keep_frames.count(frame_index)) {
                    v.rgb_frames.emplace_back();
                    keep_rgb(*frame, v.rgb_frames.back());
                }
                ++frame_index;
            } else {
                // A count of 0 marks the first audio frame, so this must run before the samples
                // are added.
                if (v.audio_samples == 0)
                    v.audio_start_us = av_rescale_q(frame->best_effort_timestamp, format->streams[audio.stream]->time_base,
                                                    AVRational{1, 1000000});
                v.audio_samples += frame->nb_samples;
                if (keep_audio && frame->format == AV_SAMPLE_FMT_S16) {
                    auto* s = reinterpret_cast<const int16_t*>(frame->data[0]);
                    // nb_samples is per channel, so interleaved stereo holds twice as many values.
                    v.audio.insert(v.audio.end(), s, s + 2 * frame->nb_samples);
                }
                if (keep_audio && (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT)) {
                    const auto* s = reinterpret_cast<const float*>(frame->data[0]);
                    // Interleaved floats alternate left and right, so the left channel is every
                    // second value; planar data has it alone in plane 0.
                    const int step = frame->format == AV_SAMPLE_FMT_FLT ? 2 : 1;
                    for (int i = 0; i < frame->nb_samples; ++i) v.audio_left.push_back(s[i * step]);
                }
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Without sound audio.stream is -1, which matches no packet, so other streams are skipped.
        Decoder* d = packet->stream_index == video.stream ? &video : packet->stream_index == audio.stream ? &audio : nullptr;
        if (d && avcodec_send_packet(d->context, packet) == 0) drain(*d);
        av_packet_unref(packet);
    }
    for (Decoder* d : {&video, &audio}) {
        if (!d->context) continue;
        // A null packet tells the decoder that input has ended, and it then releases its delayed
        // frames. Without this the last frames could be missing.
        avcodec_send_packet(d->context, nullptr);
        drain(*d);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return v;
}

}  // namespace hollomer::testing
