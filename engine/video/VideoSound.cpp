/*
 * Decodes a whole sound track in one call. The file is opened apart from the picture decoder;
 * packets of the chosen stream go to the codec, its frames through the resampler, and the results
 * are appended to the clip's samples. At the end of the file first the codec and then the
 * resampler are emptied, in that order, since the codec's last frames still have to pass through
 * the resampler. An error on the way discards the partial clip.
 */
#include "engine/video/VideoSound.h"

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace engine {

namespace {
// Longer tracks than this are not kept in memory: a revive clip lasts seconds.
constexpr double MAX_SECONDS = 600;

// Owns the FFmpeg handles of one call, so every return frees what was made up to then; handles
// still null are accepted.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Converts one decoded frame (or, with none, what the resampler still holds) onto `out`.
bool Resample(Decoding& d, const AVFrame* frame, std::vector<std::int16_t>& out) {
    const int inCount = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held from earlier calls. The vector grows by it and is
    // cut back to what was really made: room for 1100 with 1024 made leaves 1024 new samples.
    const int room = swr_get_out_samples(d.resampler, inCount);
    if (room <= 0) return true;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room));
    // Mono 16-bit output has a single plane, so the address of this one pointer serves as the
    // plane array.
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int made = swr_convert(
        d.resampler, &target, room,
        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inCount);
    if (made < 0) return false;
    out.resize(at + static_cast<size_t>(made));
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> DecodeVideoSound(const std::filesystem::path& path, std::string name,
                                            std::string& error) {
    av_log_set_level(AV_LOG_QUIET);
    Decoding d;
    const std::string file = path.string();
    if (avformat_open_input(&d.format, file.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d.format, nullptr) < 0) {
        error = "cannot open " + file;
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        error = file + " has no sound track that can be decoded";
        return nullptr;
    }
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec ||
        avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(d.codec, decoder, nullptr) < 0) {
        error = "cannot decode the sound of " + file;
        return nullptr;
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // The resampler needs an input layout; a stream that names no channels is taken as mono.
    if (d.codec->ch_layout.nb_channels <= 0) av_channel_layout_default(&d.codec->ch_layout, 1);
    // Mixes down to mono and changes rate and sample format in one go. The output settings come
    // first, the codec's own after them.
    if (swr_alloc_set_opts2(&d.resampler, &mono, AV_SAMPLE_FMT_S16, AudioClip::DEFAULT_SAMPLE_RATE,
                            &d.codec->ch_layout, d.codec->sample_fmt, d.codec->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(d.resampler) < 0) {
        error = "cannot convert the sound of " + file;
        return nullptr;
    }
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) {
        error = "out of memory decoding " + file;
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = AudioClip::DEFAULT_SAMPLE_RATE;
    // Counted in samples, one per tick as the clip is mono. At a rate of 48000 it would be 600 *
    // 48000 = 28800000.
    const auto limit = static_cast<size_t>(MAX_SECONDS * AudioClip::DEFAULT_SAMPLE_RATE);
    bool draining = false;
    for (;;) {
        const int got = avcodec_receive_frame(d.codec, d.frame);
        if (got == 0) {
            if (!Resample(d, d.frame, clip->samples)) {
                error = "cannot convert the sound of " + file;
                return nullptr;
            }
            // Checked after each frame, so an overlong track is given up early instead of being
            // decoded to its end.
            if (clip->samples.size() > limit) {
                error = file + " has a sound track longer than it may keep in memory";
                return nullptr;
            }
            // Takes all frames the codec has ready before reading on, so that it has room for the
            // next packet.
            continue;
        }
        // Ends when the codec is drained, or when it asks for input after the file has run out.
        if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && draining)) break;
        if (got != AVERROR(EAGAIN)) {
            error = "decoding the sound of " + file + " failed";
            return nullptr;
        }
        const int read = av_read_frame(d.format, d.packet);
        if (read == AVERROR_EOF) {
            draining = true;
            // The null packet makes the codec release the frames it still holds.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "reading the sound of " + file + " failed";
            return nullptr;
        }
        // The result is not looked at: a packet the codec rejects is dropped and decoding goes on
        // with the next one.
        if (d.packet->stream_index == stream) avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
    }
    // Changing the rate keeps some samples back for the following frame; without this call the end
    // of the track would be cut off.
    Resample(d, nullptr, clip->samples);  // what the resampler still holds
    return clip;
}

}  // namespace engine
