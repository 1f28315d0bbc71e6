/*
 * Opens a media file through FFmpeg and turns one of its streams into decoded frames. Open builds
 * the object in steps, and an early return destroys whatever exists by then. Next alternates
 * between asking the decoder for a frame and feeding it packets, and leaves its result in the one
 * shared frame, which the following Next overwrites. The end of the file switches the decoder to
 * draining, which Rewind undoes.
 */
#include "engine/video/MediaStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine {

std::string MediaStream::ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Each of these calls accepts a null pointer, so an object that Open gave up on halfway is
// released the same way as a complete one.
MediaStream::~MediaStream() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

std::unique_ptr<MediaStream> MediaStream::Open(const std::filesystem::path& path, Kind kind,
                                               std::string& error) {
    // The libraries' own console lines would repeat what our error says, less clearly.
    av_log_set_level(AV_LOG_QUIET);
    const bool pictures = kind == Kind::Pictures;
    std::unique_ptr<MediaStream> s(new MediaStream());
    const std::string name = path.string();
    if (int rc = avformat_open_input(&s->format, name.c_str(), nullptr, nullptr); rc < 0) {
        error = "cannot open " + name + ": " + ErrorText(rc);
        return nullptr;
    }
    if (int rc = avformat_find_stream_info(s->format, nullptr); rc < 0) {
        error = "cannot read " + name + ": " + ErrorText(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, pictures ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO,
                                    -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) {
        error = name + (pictures ? " has no picture stream" : " has no sound track") +
                " that can be decoded";
        return nullptr;
    }
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec ||
        avcodec_parameters_to_context(s->codec, s->format->streams[s->stream]->codecpar) < 0 ||
        avcodec_open2(s->codec, decoder, nullptr) < 0) {
        error =
            (pictures ? "cannot decode the pictures of " : "cannot decode the sound of ") + name;
        return nullptr;
    }
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) {
        error = "out of memory opening " + name;
        return nullptr;
    }
    return s;
}

MediaStream::Result MediaStream::Next(std::string& error) {
    for (;;) {
        const int got = avcodec_receive_frame(codec, frame);
        if (got == 0) return Result::Frame;
        if (got == AVERROR_EOF) return Result::End;
        if (got != AVERROR(EAGAIN)) {
            error = "decoding failed: " + ErrorText(got);
            return Result::Failed;
        }
        // After the flush there is no input left to give, so a decoder still asking for more
        // counts as finished; reading on would loop at the end of the file.
        if (draining) return Result::End;

        // The decoder wants more input: feed it the next packet of our stream.
        const int read = av_read_frame(format, packet);
        if (read == AVERROR_EOF) {
            // A null packet tells the decoder that no input follows. It may still hold delayed
            // frames, so the loop goes on receiving them before End is reported.
            draining = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "reading failed: " + ErrorText(read);
            return Result::Failed;
        }
        int sent = 0;
        if (packet->stream_index == stream) sent = avcodec_send_packet(codec, packet);
        // Released before the error check, so neither the failing return nor a packet of another
        // stream keeps its data.
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
            error = "decoding failed: " + ErrorText(sent);
            return Result::Failed;
        }
    }
}

bool MediaStream::Rewind(long long startPts, std::string& error) {
    const int rc = av_seek_frame(format, stream, startPts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = "cannot rewind: " + ErrorText(rc);
        return false;
    }
    // Seeking moves only the file position. The decoder must drop frames from the old position,
    // and after draining it takes no packets until it is flushed.
    avcodec_flush_buffers(codec);
    draining = false;
    return true;
}

}  // namespace engine
