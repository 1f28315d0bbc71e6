/*
 * Opens a file with FFmpeg, picks one video stream and hands out its pictures in turn. Next pulls
 * a frame from the codec and feeds it packets only when it asks for more; the frame stays in Impl
 * until the following Next, and ConvertTo turns it into RGBA at the size stored in info. Without a
 * picture from the last Next, ConvertTo leaves the caller's buffer untouched. Rewind seeks back
 * and resets the codec, so the same decoder can run another pass.
 */
#include "engine/video/VideoDecoder.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Owns the FFmpeg handles and the decoding state. Open fills it step by step, and each early
// return there releases whatever exists so far through the destructor.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    std::int64_t startPts = 0;
    bool draining = false;
    bool haveFrame = false;
    // The scaler's vector code writes whole blocks of pixels, past the end of a line that is
    // not a multiple of them: it draws into this padded buffer, never into the caller's.
    std::vector<std::uint8_t> scratch;

    // The free functions accept handles that are still null, so a half-filled Impl can be
    // destroyed too.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> value) : impl(std::move(value)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& path,
                                                 std::string& error) {
    // The libraries' own console lines would repeat what our error says, less clearly.
    av_log_set_level(AV_LOG_QUIET);
    auto impl = std::make_unique<Impl>();
    const std::string name = path.string();
    // On failure this call frees the context and leaves the pointer null, so the destructor has
    // nothing to close.
    if (int rc = avformat_open_input(&impl->format, name.c_str(), nullptr, nullptr); rc < 0) {
        error = "cannot open " + name + ": " + AvError(rc);
        return nullptr;
    }
    if (int rc = avformat_find_stream_info(impl->format, nullptr); rc < 0) {
        error = "cannot read " + name + ": " + AvError(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        error = name + " has no picture stream that can be decoded";
        return nullptr;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(decoder);
    // A picture size of zero is refused here because ConvertTo derives its row length and buffer
    // size from it.
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, st->codecpar) < 0 ||
        avcodec_open2(impl->codec, decoder, nullptr) < 0 || impl->codec->width <= 0 ||
        impl->codec->height <= 0) {
        error = "cannot decode the pictures of " + name;
        return nullptr;
    }
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->packet || !impl->frame) {
        error = "out of memory opening " + name;
        return nullptr;
    }
    impl->timeBase = av_q2d(st->time_base);
    // Streams need not start at timestamp 0, so Next subtracts this start. With a time base of
    // 1/90000 and a start of 126000, a picture stamped 129000 begins at 3000 / 90000 = 0.033 s.
    impl->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;

    VideoInfo info;
    info.width = impl->codec->width;
    info.height = impl->codec->height;
    // A rate with a zero part is unknown; frameRate then stays 0 and the player uses its fallback.
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) {
        info.frameRate = av_q2d(st->avg_frame_rate);
    }
    // The stream counts its duration in its own time base, the container in AV_TIME_BASE units:
    // 900000 ticks of 1/90000 s and 10000000 / 1000000 both give 10 s. With neither, length stays
    // 0.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        info.length = static_cast<double>(st->duration) * impl->timeBase;
    } else if (impl->format->duration > 0) {
        info.length = static_cast<double>(impl->format->duration) / AV_TIME_BASE;
    }
    info.frameCount = st->nb_frames > 0 ? st->nb_frames : 0;
    info.hasSound = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;

    // The constructor is private, which rules out std::make_unique.
    auto made = std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
    made->info = info;
    return made;
}

VideoDecoder::Result VideoDecoder::Next(double& seconds, std::string& error) {
    Impl& d = *impl;
    // Receiving a frame first releases the old one, so the earlier picture is gone even if this
    // call ends without a new one.
    d.haveFrame = false;
    for (;;) {
        // The codec is asked before any packet is read, since one packet may yield no frame, one
        // or several.
        const int got = avcodec_receive_frame(d.codec, d.frame);
        if (got == 0) {
            std::int64_t pts = d.frame->best_effort_timestamp;
            // A frame with no timestamp at all reports 0 seconds, which makes it due at once for
            // the player.
            if (pts == AV_NOPTS_VALUE) pts = d.frame->pts;
            seconds =
                pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - d.startPts) * d.timeBase;
            d.haveFrame = true;
            return Result::Picture;
        }
        if (got == AVERROR_EOF) return Result::End;
        if (got != AVERROR(EAGAIN)) {
            error = "decoding failed: " + AvError(got);
            return Result::Failed;
        }
        // After the end of the file there is no more input to give, so a request for it also means
        // the end.
        if (d.draining) return Result::End;

        // The decoder wants more input: feed it the next packet of our stream.
        const int read = av_read_frame(d.format, d.packet);
        if (read == AVERROR_EOF) {
            // A null packet switches the codec to draining: it hands out the frames it held back
            // for reordering, then reports the end.
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "reading failed: " + AvError(read);
            return Result::Failed;
        }
        // Stays 0 for packets of other streams, which are read and passed over.
        int sent = 0;
        if (d.packet->stream_index == d.stream) sent = avcodec_send_packet(d.codec, d.packet);
        // Each packet read holds a reference that must be released, whether it was sent or not;
        // the codec keeps its own.
        av_packet_unref(d.packet);
        // A damaged packet is skipped, as players do; the stream goes on with the next one.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
            error = "decoding failed: " + AvError(sent);
            return Result::Failed;
        }
    }
}

void VideoDecoder::ConvertTo(std::uint8_t* rgba) {
    Impl& d = *impl;
    if (!d.haveFrame || !rgba) return;
    // Reuses the scaler while size and format stay the same and replaces it when the stream
    // changes them. The output size is fixed by info, so the caller's buffer size holds for the
    // whole file.
    d.scaler = sws_getCachedContext(
        d.scaler, d.frame->width, d.frame->height, static_cast<AVPixelFormat>(d.frame->format),
        info.width, info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) return;
    constexpr int ALIGN = 64;
    const int row = info.width * 4;
    // Rounds the row up to a multiple of 64 and adds 64 more as slack. A width of 100 gives a row
    // of 400 bytes, rounded to 448, so a stride of 512.
    const int stride = (row + ALIGN - 1) / ALIGN * ALIGN + ALIGN;
    // One spare line at the end takes writes past the last row, and the extra ALIGN covers moving
    // the start by up to 63 bytes.
    const size_t need = static_cast<size_t>(stride) * static_cast<size_t>(info.height + 1) + ALIGN;
    if (d.scratch.size() < need) d.scratch.assign(need, 0);
    // Aligned start inside the vector, as the scaler's aligned stores expect.
    const auto base = reinterpret_cast<std::uintptr_t>(d.scratch.data());
    // The outer remainder turns a shift of 64 into 0 when the data is already aligned; an address
    // 16 past a boundary moves by 48.
    std::uint8_t* start = d.scratch.data() + ((ALIGN - base % ALIGN) % ALIGN);
    std::uint8_t* planes[4] = {start, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, strides);
    // Drops the padding: the caller's rows lie directly behind each other, the scratch rows a
    // stride apart.
    for (int y = 0; y < info.height; ++y) {
        std::memcpy(rgba + static_cast<size_t>(y) * row, start + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(row));
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    Impl& d = *impl;
    // The backward flag lets the seek land on a key frame at or before the start, from which
    // decoding can begin.
    const int rc = av_seek_frame(d.format, d.stream, d.startPts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = "cannot rewind: " + AvError(rc);
        return false;
    }
    // A drained codec takes no new packets until it is flushed; this also discards frames left
    // from the old position.
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.haveFrame = false;
    return true;
}

}  // namespace engine
