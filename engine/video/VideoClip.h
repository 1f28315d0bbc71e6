/// A video file known to the game: its name, where it lies and what it holds (picture size,
/// frame rate, length, frame count). Its sound track is decoded on first use and kept.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/video/VideoInfo.h"

namespace engine {

class AudioClip;
class VideoDecoder;

/// The file's facts are its VideoInfo; with `length` unknown (0) the player's watchdog allows
/// 30 s.
class VideoClip : public Resource, public VideoInfo {
public:
    std::string name;
    std::filesystem::path path;

    /// Reads the file's facts; nullptr with an error log line when it is missing or is not
    /// a video the libraries can decode. `clipName` defaults to the file's stem.
    static std::shared_ptr<VideoClip> Load(const std::filesystem::path& file,
                                           std::string clipName = {});
    /// The clip of `file` from the decoder that has it open, which can then play it: the file
    /// is not opened again.
    static std::shared_ptr<VideoClip> FromDecoder(const VideoDecoder& decoder,
                                                  const std::filesystem::path& file,
                                                  std::string clipName = {});

    /// Seconds as a float, like AudioClip::Length.
    float Length() const { return static_cast<float>(length); }

    /// The sound track as a clip in the mixer's format; nullptr without one (logged once
    /// when the file has a track that fails to decode).
    std::shared_ptr<AudioClip> Sound() const;

private:
    mutable std::shared_ptr<AudioClip> sound;
    mutable bool soundTried = false;
};

}  // namespace engine
