/// One media file opened with the FFmpeg libraries and the decoder of its best stream of one
/// kind (pictures or sound) ready: the opening, the packet feeding and the cleanup that the
/// picture decoder and the sound track's decoding share.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
}

namespace engine {

class MediaStream {
public:
    enum class Kind { Pictures, Sound };
    enum class Result { Frame, End, Failed };

    /// nullptr with `error` set when the file is missing, is not a media file, or has no
    /// stream of `kind` that the libraries can decode.
    static std::unique_ptr<MediaStream> Open(const std::filesystem::path& path, Kind kind,
                                             std::string& error);
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    /// Decodes the next frame of the stream into `frame`, reading packets as the decoder asks
    /// for them; a damaged packet is skipped, as players do. Failed sets `error` (a read or
    /// decode failure that is not the end).
    Result Next(std::string& error);
    /// Back to the stream's start; false with `error` set when the file cannot seek.
    bool Rewind(long long startPts, std::string& error);

    /// The libraries' text for an error code.
    static std::string ErrorText(int code);

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

private:
    MediaStream() = default;
    bool draining = false;
};

}  // namespace engine
