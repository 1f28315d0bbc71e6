/*
 * Plays a file's pictures in order: Open gathers the facts, Next decodes one picture and gives its
 * time, and ConvertTo writes that picture as RGBA. The haveFrame flag links the last two, as
 * ConvertTo does nothing unless the latest Next produced a picture and no Rewind came after it.
 * Output keeps the size found at opening, so a caller's buffer fits throughout.
 */
#include "engine/video/VideoDecoder.h"

#include <cstring>
#include <vector>

#include "engine/video/MediaStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

struct VideoDecoder::Impl {
    std::unique_ptr<MediaStream> media;
    SwsContext* scaler = nullptr;
    double timeBase = 0;
    std::int64_t startPts = 0;
    bool haveFrame = false;
    // The scaler's vector code writes whole blocks of pixels, past the end of a line that is
    // not a multiple of them: it draws into this padded buffer, never into the caller's.
    std::vector<std::uint8_t> scratch;

    ~Impl() { sws_freeContext(scaler); }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> value) : impl(std::move(value)) {}
// Defined here because unique_ptr can delete Impl only where its full definition is known.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& path,
                                                 std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->media = MediaStream::Open(path, MediaStream::Kind::Pictures, error);
    if (!impl->media) return nullptr;
    const MediaStream& m = *impl->media;
    if (m.codec->width <= 0 || m.codec->height <= 0) {
        error = "cannot decode the pictures of " + path.string();
        return nullptr;
    }
    AVStream* st = m.format->streams[m.stream];
    impl->timeBase = av_q2d(st->time_base);
    impl->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;

    VideoInfo info;
    info.width = m.codec->width;
    info.height = m.codec->height;
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) {
        info.frameRate = av_q2d(st->avg_frame_rate);
    }
    // The stream's own duration counts in its time base, the container's in AV_TIME_BASE units, so
    // 2500000 there is 2.5 s. With neither, length keeps its default.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        info.length = static_cast<double>(st->duration) * impl->timeBase;
    } else if (m.format->duration > 0) {
        info.length = static_cast<double>(m.format->duration) / AV_TIME_BASE;
    }
    info.frameCount = st->nb_frames > 0 ? st->nb_frames : 0;
    // No decoder is asked for, so this tells that a sound stream exists, not that it can be
    // decoded.
    info.hasSound = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;

    auto made = std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
    made->info = info;
    return made;
}

VideoDecoder::Result VideoDecoder::Next(double& seconds, std::string& error) {
    Impl& d = *impl;
    // Cleared first, so after End or Failed an old picture can't be converted again.
    d.haveFrame = false;
    switch (d.media->Next(error)) {
        case MediaStream::Result::End:
            return Result::End;
        case MediaStream::Result::Failed:
            return Result::Failed;
        case MediaStream::Result::Frame:
            break;
    }
    const AVFrame* frame = d.media->frame;
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    // Times count from the stream's start: with a time base of 1/90000 and a start of 90000, a pts
    // of 93600 gives 0.04 s. A frame without any timestamp reports 0.
    seconds = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - d.startPts) * d.timeBase;
    d.haveFrame = true;
    return Result::Picture;
}

void VideoDecoder::ConvertTo(std::uint8_t* rgba) {
    Impl& d = *impl;
    if (!d.haveFrame || !rgba) return;
    const AVFrame* frame = d.media->frame;
    // Reuses the scaler while the frame's size and format stay the same and replaces it when they
    // change mid-stream. The old pointer must not be used afterwards, hence the assignment back.
    d.scaler = sws_getCachedContext(
        d.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        info.width, info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) return;
    constexpr int ALIGN = 64;
    const int row = info.width * 4;
    // Rounds up to a multiple of 64 and adds one more block: a width of 100 has 400-byte rows,
    // rounded to 448, so the stride is 512.
    const int stride = (row + ALIGN - 1) / ALIGN * ALIGN + ALIGN;
    const size_t need = static_cast<size_t>(stride) * static_cast<size_t>(info.height + 1) + ALIGN;
    if (d.scratch.size() < need) d.scratch.assign(need, 0);
    // Aligned start inside the vector, as the scaler's aligned stores expect.
    const auto base = reinterpret_cast<std::uintptr_t>(d.scratch.data());
    // An address 16 past a boundary moves on by 48; the outer remainder turns a full 64 into 0
    // when it is already aligned. The extra ALIGN bytes in need cover this shift.
    std::uint8_t* start = d.scratch.data() + ((ALIGN - base % ALIGN) % ALIGN);
    std::uint8_t* planes[4] = {start, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(d.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    // Drops the padding: the caller's rows are packed, so rgba must have room for width * 4 *
    // height bytes.
    for (int y = 0; y < info.height; ++y) {
        std::memcpy(rgba + static_cast<size_t>(y) * row, start + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(row));
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    Impl& d = *impl;
    if (!d.media->Rewind(d.startPts, error)) return false;
    d.haveFrame = false;
    return true;
}

}  // namespace engine
