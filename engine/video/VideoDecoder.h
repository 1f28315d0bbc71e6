/// Reads one video file: its facts (size, rate, length, frame count), then its pictures one
/// after another, each converted to RGBA on request. Wraps the FFmpeg libraries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/video/VideoInfo.h"

namespace engine {

class VideoDecoder {
public:
    enum class Result { Picture, End, Failed };

    /// nullptr with `error` set when the file is missing, is not a video, or has no
    /// picture stream the libraries can decode.
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& path,
                                              std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoInfo& Info() const { return info; }

    /// Decodes the next picture and gives its start in seconds from the clip's start.
    /// Failed sets `error` (a read or decode failure that is not the end).
    Result Next(double& seconds, std::string& error);
    /// The picture of the last Next, as width * height * 4 bytes of RGBA, top row first.
    void ConvertTo(std::uint8_t* rgba);
    /// Back to the first picture; false with `error` set when the file cannot seek.
    bool Rewind(std::string& error);

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
    VideoInfo info;
};

}  // namespace engine
