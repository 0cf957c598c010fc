// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video module: a video file written through FFmpeg's libraries (see video_encoder_api.h).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <sys/prctl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/capture/video_encoder_api.h"
#include "host/capture/encoder_tuning.h"

namespace hollomer {
namespace {

constexpr int audio_channels = 2;
constexpr int keyframe_interval = 350;        // 5 s: a seek lands at most this far from a key
constexpr int64_t aac_bit_rate = 192000;
constexpr int64_t opus_bit_rate = 160000;
constexpr int variable_audio_frame = 4096;    // for encoders that take any frame size

// FFmpeg's own messages are not printed (they would scribble over the progress line and the
// demo's output); the last error among them is kept to explain a failure code.
std::mutex library_message_mutex;
std::string last_library_error;

void keep_library_errors(void* object, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::lock_guard lock(library_message_mutex);
    last_library_error = text;
}

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string result = text;
    std::lock_guard lock(library_message_mutex);
    if (!last_library_error.empty()) result += " (" + std::exchange(last_library_error, {}) + ")";
    return result;
}

// The container as FFmpeg names its muxer, and the file name's ending.
struct ContainerNames {
    const char* format;
    const char* extension;
};

ContainerNames container_names(VideoContainer c) {
    switch (c) {
        case VideoContainer::mp4: return {"mp4", ".mp4"};
        case VideoContainer::mkv: return {"matroska", ".mkv"};
        case VideoContainer::webm: return {"webm", ".webm"};
    }
    return {"mp4", ".mp4"};
}

struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct AudioFrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

}  // namespace

struct EncodedVideoFile {
    VideoSettings settings;
    std::string path;                       // the .part file
    AVFormatContext* format = nullptr;
    CodecContextPtr video;
    CodecContextPtr audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    PacketPtr video_packet, audio_packet;
    // The video is encoded on one thread, the sound on another; the container takes the
    // packets of both, one at a time.
    std::mutex mux_mutex;
    std::unique_ptr<AVFrame, AudioFrameDeleter> audio_frame;
    std::vector<int16_t> audio_pending;    // interleaved samples not yet a whole encoder frame
    int64_t audio_samples_sent = 0;
    int64_t audio_pts_offset = 0;           // see open_audio_codec
    std::vector<VideoChapter> chapters;
    int64_t last_frame = -1;
    bool file_open = false;
};

namespace {

void close_file(EncodedVideoFile* e) {
    if (e->format) {
        if (e->file_open) avio_closep(&e->format->pb);
        avformat_free_context(e->format);
    }
    delete e;
}

bool open_video_codec(EncodedVideoFile& e, const AVCodec* codec, std::string& error) {
    const VideoSettings& s = e.settings;
    e.video.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = e.video.get();
    c->width = s.width;
    c->height = s.height;
    c->time_base = AVRational{static_cast<int>(s.rate.den), static_cast<int>(s.rate.num)};
    c->framerate = AVRational{static_cast<int>(s.rate.num), static_cast<int>(s.rate.den)};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->gop_size = keyframe_interval;
    const EncoderTuning tuning = encoder_tuning(s);
    c->thread_count = tuning.threads;
    const bool rgb = s.lossless;
    if (codec->id == AV_CODEC_ID_H264 && rgb) c->pix_fmt = AV_PIX_FMT_RGB24;
    else if (rgb) c->pix_fmt = AV_PIX_FMT_GBRP;
    else c->pix_fmt = AV_PIX_FMT_YUV420P;
    // The display's colours are sRGB, whose primaries are BT.709's; YUV frames carry the
    // transfer curve that HD players expect, RGB frames the display's own.
    if (rgb) {
        c->colorspace = AVCOL_SPC_RGB;
        c->color_range = AVCOL_RANGE_JPEG;
        c->color_trc = AVCOL_TRC_IEC61966_2_1;
    } else {
        c->colorspace = AVCOL_SPC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
        c->color_trc = AVCOL_TRC_BT709;
        c->chroma_sample_location = AVCHROMA_LOC_CENTER;   // the painter averages 2x2 blocks
    }
    c->color_primaries = AVCOL_PRI_BT709;
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const int quality = s.quality.value_or(video_quality_range(s.container).default_value);
    AVDictionary* options = nullptr;
    if (codec->id == AV_CODEC_ID_H264) {
        av_dict_set(&options, "preset", "veryfast", 0);
        if (s.lossless) av_dict_set(&options, "qp", "0", 0);
        else av_dict_set_int(&options, "crf", quality, 0);
        if (!tuning.x264_params.empty()) av_dict_set(&options, "x264-params", tuning.x264_params.c_str(), 0);
    } else {
        // libvpx's "good" mode takes about 5.6 s a second of 1440x1080 video here, its fastest
        // setting included; "realtime" at speed 6 takes 0.7 s at the same SSIM (0.981) for
        // about 30% more bytes, so that an export stays faster than the show plays. Nothing is
        // held back for alternate references (25 frames by default, 270 MB at 2880x2160).
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "6", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "lag-in-frames", "0", 0);
        av_dict_set(&options, "tile-columns", "2", 0);
        if (s.lossless) av_dict_set(&options, "lossless", "1", 0);
        else {
            av_dict_set_int(&options, "crf", quality, 0);
            c->bit_rate = 0;
        }
    }
    const int result = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (result < 0) {
        error = std::string("cannot start the ") + codec->name + " encoder: " + av_error_text(result);
        return false;
    }
    return true;
}

// Opus in Matroska starts with the decoder's pre-skip: the samples the decoder drops come
// before time 0, and a reader starts the file that much early. Readers that put the first
// packet at 0 then see every picture shifted by the pre-skip, and at 70.086 Hz FFmpeg's
// 6.5 ms put the frames half a frame off their ticks (two frames on one tick, over and over).
// A pre-skip of at least one frame moves them by a whole frame instead: the extra samples are
// silence ahead of the first one, which still sounds at time 0.
int64_t extend_opus_pre_skip(AVCodecContext& c, VideoFrameRate rate) {
    const int64_t frame_samples = (video_sample_rate * rate.den + rate.num - 1) / rate.num;
    if (c.initial_padding >= frame_samples || c.extradata_size < 12 || std::memcmp(c.extradata, "OpusHead", 8) != 0)
        return 0;
    const int64_t extra = frame_samples - c.initial_padding;
    c.initial_padding = static_cast<int>(frame_samples);
    c.extradata[10] = static_cast<uint8_t>(frame_samples & 0xFF);   // pre-skip, little-endian
    c.extradata[11] = static_cast<uint8_t>(frame_samples >> 8);
    return extra;
}

bool open_audio_codec(EncodedVideoFile& e, const AVCodec* codec, std::string& error) {
    e.audio.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = e.audio.get();
    c->sample_rate = video_sample_rate;
    av_channel_layout_default(&c->ch_layout, audio_channels);
    c->time_base = AVRational{1, video_sample_rate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    switch (codec->id) {
        case AV_CODEC_ID_AAC:
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->bit_rate = aac_bit_rate;
            break;
        case AV_CODEC_ID_OPUS:
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            c->bit_rate = opus_bit_rate;
            break;
        default:
            c->sample_fmt = AV_SAMPLE_FMT_S16;   // FLAC: the samples exactly
            break;
    }
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        error = std::string("cannot start the ") + codec->name + " encoder: " + av_error_text(result);
        return false;
    }
    // Matroska times an Opus block from the first sample after the encoder's pre-skip (its
    // CodecDelay), and FFmpeg's reader subtracts that delay: packets stamped from the pre-skip
    // would put the sound that much before the pictures. Starting the stamps there keeps the
    // first sample at time 0, beside the first picture, and no timestamp is negative.
    if (codec->id == AV_CODEC_ID_OPUS) {
        e.audio_pts_offset = c->initial_padding;
        const int64_t silence = extend_opus_pre_skip(*c, e.settings.rate);
        e.audio_pending.assign(static_cast<size_t>(2 * silence), 0);
    }
    if (c->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        c->frame_size = variable_audio_frame;
    return true;
}

AVStream* add_stream(EncodedVideoFile& e, const AVCodecContext& c, std::string& error) {
    AVStream* st = avformat_new_stream(e.format, nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, &c) < 0) {
        error = "cannot add a stream to the video file";
        return nullptr;
    }
    st->time_base = c.time_base;
    st->avg_frame_rate = c.framerate;
    return st;
}

bool write_packets(EncodedVideoFile& e, AVCodecContext& c, AVStream& st, std::string& error) {
    AVPacket* packet = (&st == e.video_stream ? e.video_packet : e.audio_packet).get();
    for (;;) {
        int r = avcodec_receive_packet(&c, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            error = std::string("the ") + c.codec->name + " encoder failed: " + av_error_text(r);
            return false;
        }
        av_packet_rescale_ts(packet, c.time_base, st.time_base);
        packet->stream_index = st.index;
        {
            std::lock_guard lock(e.mux_mutex);
            r = av_interleaved_write_frame(e.format, packet);
        }
        if (r < 0) {
            error = "cannot write " + e.settings.path + ": " + av_error_text(r);
            return false;
        }
    }
}

bool send_and_write(EncodedVideoFile& e, AVCodecContext& c, AVStream& st, const AVFrame* frame, std::string& error) {
    const int r = avcodec_send_frame(&c, frame);
    if (r < 0 && r != AVERROR_EOF) {
        error = std::string("the ") + c.codec->name + " encoder failed: " + av_error_text(r);
        return false;
    }
    return write_packets(e, c, st, error);
}

// One encoder frame of audio from the first `count` pending sample frames (the rest silence).
bool encode_pending_audio(EncodedVideoFile& e, int count, std::string& error) {
    AVCodecContext& c = *e.audio;
    AVFrame* f = e.audio_frame.get();
    av_frame_unref(f);
    f->format = c.sample_fmt;
    f->sample_rate = c.sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c.ch_layout);
    const bool short_allowed = c.codec->capabilities &
                               (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    f->nb_samples = short_allowed ? count : c.frame_size;
    if (av_frame_get_buffer(f, 0) < 0) {
        error = "out of memory for the audio";
        return false;
    }
    const int16_t* in = e.audio_pending.data();
    if (c.sample_fmt == AV_SAMPLE_FMT_FLTP) {
        auto* left = reinterpret_cast<float*>(f->data[0]);
        auto* right = reinterpret_cast<float*>(f->data[1]);
        for (int i = 0; i < f->nb_samples; ++i) {
            left[i] = i < count ? in[2 * i] / 32768.0f : 0.0f;
            right[i] = i < count ? in[2 * i + 1] / 32768.0f : 0.0f;
        }
    } else {
        auto* out = reinterpret_cast<int16_t*>(f->data[0]);
        std::memset(out, 0, static_cast<size_t>(f->nb_samples) * audio_channels * sizeof(int16_t));
        std::memcpy(out, in, static_cast<size_t>(count) * audio_channels * sizeof(int16_t));
    }
    f->pts = e.audio_samples_sent + e.audio_pts_offset;
    e.audio_samples_sent += f->nb_samples;
    e.audio_pending.erase(e.audio_pending.begin(), e.audio_pending.begin() + 2 * count);
    return send_and_write(e, c, *e.audio_stream, f, error);
}

// The chapters as the container takes them, each ending where the next starts and the last
// with the last frame.
bool set_chapters(EncodedVideoFile& e) {
    const AVRational frame_time = e.video->time_base;
    const int64_t end = e.last_frame + 1;
    for (size_t i = 0; i < e.chapters.size(); ++i) {
        const VideoChapter& chapter = e.chapters[i];
        const int64_t chapter_end = i + 1 < e.chapters.size() ? e.chapters[i + 1].start : end;
        if (chapter.start >= chapter_end) continue;   // no frame of its own
        auto* c = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!c) return false;
        c->id = static_cast<int64_t>(e.format->nb_chapters) + 1;
        c->time_base = frame_time;
        c->start = chapter.start;
        c->end = chapter_end;
        av_dict_set(&c->metadata, "title", chapter.title.c_str(), 0);
        int count = static_cast<int>(e.format->nb_chapters);
        const int added = av_dynarray_add_nofree(&e.format->chapters, &count, c);
        e.format->nb_chapters = static_cast<unsigned>(count);
        if (added < 0) {
            av_dict_free(&c->metadata);
            av_free(c);
            return false;
        }
    }
    return true;
}

EncodedVideoFile* open_file(const VideoSettings& settings, const std::string& part_path, std::string& error) {
    const VideoCodecNames names = video_codec_names(settings.container, settings.lossless);
    const AVCodec* video_codec = avcodec_find_encoder_by_name(names.video);
    const AVCodec* audio_codec = avcodec_find_encoder_by_name(names.audio);
    for (auto [codec, name] : {std::pair{video_codec, names.video}, std::pair{audio_codec, names.audio}})
        if (!codec) {
            error = std::string("this system's FFmpeg (libavcodec ") + AV_STRINGIFY(LIBAVCODEC_VERSION) +
                    ") has no " + name + " encoder, which " + container_names(settings.container).extension +
                    " files are written with";
            return nullptr;
        }

    av_log_set_callback(keep_library_errors);
    // x264 asks for huge pages for its buffers, which keeps a whole 2 MB page resident for each
    // one it touches in part (its output buffers, sized for the worst frame): 15-20 MB for
    // nothing at the usual sizes. The program has no use for them.
    ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    std::unique_ptr<EncodedVideoFile, decltype(&close_file)> e(new EncodedVideoFile, close_file);
    e->settings = settings;
    e->path = part_path;
    if (avformat_alloc_output_context2(&e->format, nullptr, container_names(settings.container).format,
                                       part_path.c_str()) < 0 || !e->format) {
        error = "cannot make a video container";
        return nullptr;
    }
    // No random identifiers or library versions in the file: the same run gives the same bytes.
    e->format->flags |= AVFMT_FLAG_BITEXACT;
    // Packets are interleaved by their times alone, never early because one stream is late:
    // the sound arrives at its own pace, and the file must not depend on it.
    e->format->max_interleave_delta = 0;
    // Each packet goes to the file as it is written, not when a buffer fills: the file grows
    // as the run goes, and a full disk is found at once.
    e->format->flush_packets = 1;
    e->video_packet.reset(av_packet_alloc());
    e->audio_packet.reset(av_packet_alloc());
    e->audio_frame.reset(av_frame_alloc());
    if (!open_video_codec(*e, video_codec, error) || !open_audio_codec(*e, audio_codec, error)) return nullptr;
    e->video_stream = add_stream(*e, *e->video, error);
    if (!e->video_stream) return nullptr;
    e->audio_stream = add_stream(*e, *e->audio, error);
    if (!e->audio_stream) return nullptr;

    int r = avio_open(&e->format->pb, part_path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        error = "cannot write " + settings.path + ": " + av_error_text(r);
        return nullptr;
    }
    e->file_open = true;
    AVDictionary* options = nullptr;
    // The index at the front, so that players and sites can start before the whole file is in.
    if (settings.container == VideoContainer::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    r = avformat_write_header(e->format, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = "cannot write " + settings.path + ": " + av_error_text(r);
        return nullptr;
    }
    return e.release();
}

AVFrame* new_frame(const EncodedVideoFile& e) {
    AVFrame* f = av_frame_alloc();
    if (!f) return nullptr;
    f->format = e.video->pix_fmt;
    f->width = e.video->width;
    f->height = e.video->height;
    f->color_range = e.video->color_range;
    f->colorspace = e.video->colorspace;
    f->color_primaries = e.video->color_primaries;
    f->color_trc = e.video->color_trc;
    f->chroma_location = e.video->chroma_sample_location;
    f->sample_aspect_ratio = e.video->sample_aspect_ratio;
    if (av_frame_get_buffer(f, 0) < 0) av_frame_free(&f);
    return f;
}

void free_frame(AVFrame* frame) { av_frame_free(&frame); }

VideoPixels pixels(const EncodedVideoFile& e) {
    switch (e.video->pix_fmt) {
        case AV_PIX_FMT_RGB24: return VideoPixels::rgb24;
        case AV_PIX_FMT_GBRP: return VideoPixels::gbr;
        default: return VideoPixels::yuv420;
    }
}

bool writable_planes(AVFrame& frame, VideoPlanes& planes) {
    if (av_frame_make_writable(&frame) < 0) return false;
    for (int i = 0; i < 3; ++i) {
        planes.data[i] = frame.data[i];
        planes.linesize[i] = frame.linesize[i];
    }
    return true;
}

bool encode_video(EncodedVideoFile& e, AVFrame& frame, int64_t index, std::string& error) {
    frame.pts = index;
    e.last_frame = std::max(e.last_frame, index);
    return send_and_write(e, *e.video, *e.video_stream, &frame, error);
}

bool encode_audio(EncodedVideoFile& e, const int16_t* samples, size_t frames, std::string& error) {
    e.audio_pending.insert(e.audio_pending.end(), samples, samples + 2 * frames);
    const auto frame_size = static_cast<size_t>(e.audio->frame_size);
    while (e.audio_pending.size() >= 2 * frame_size)
        if (!encode_pending_audio(e, static_cast<int>(frame_size), error)) return false;
    return true;
}

void add_chapter(EncodedVideoFile& e, const VideoChapter& chapter) {
    // A chapter at the frame of the one before replaces it (it had no frame of its own).
    if (!e.chapters.empty() && e.chapters.back().start >= chapter.start) e.chapters.back() = chapter;
    else e.chapters.push_back(chapter);
}

bool finish(EncodedVideoFile& e, std::string& error) {
    bool ok = true;
    if (!e.audio_pending.empty())
        ok = encode_pending_audio(e, static_cast<int>(e.audio_pending.size() / 2), error);
    ok = ok && send_and_write(e, *e.audio, *e.audio_stream, nullptr, error);
    ok = ok && send_and_write(e, *e.video, *e.video_stream, nullptr, error);
    if (ok && !set_chapters(e)) {
        error = "out of memory for the video's chapters";
        ok = false;
    }
    int r = ok ? av_write_trailer(e.format) : 0;
    if (ok && r < 0) {
        error = "cannot write " + e.settings.path + ": " + av_error_text(r);
        ok = false;
    }
    r = avio_closep(&e.format->pb);
    e.file_open = false;
    if (ok && r < 0) {
        error = "cannot write " + e.settings.path + ": " + av_error_text(r);
        ok = false;
    }
    return ok;
}

const VideoEncoderApi api = {
    video_encoder_build, open_file,    close_file,   new_frame, free_frame, pixels,
    writable_planes,     encode_video, encode_audio, add_chapter, finish,
};

}  // namespace
}  // namespace hollomer

extern "C" __attribute__((visibility("default"))) const hollomer::VideoEncoderApi* hollomer_video_encoder_api() {
    return &hollomer::api;
}
