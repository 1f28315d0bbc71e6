/// A video file known to the game: its name, where it lies and what it holds (picture size,
/// frame rate, length, frame count). Its sound track is decoded on first use and kept.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Assets.h"

namespace engine {

class AudioClip;

class VideoClip : public Resource {
public:
    std::string name;
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    double frameRate = 0;      // 0 when the file does not say
    double length = 0;         // seconds; 0 when unknown (the player's watchdog then allows 30 s)
    long long frameCount = 0;  // 0 when unknown
    bool hasSound = false;

    /// Reads the file's facts; nullptr with an error log line when it is missing or is not
    /// a video the libraries can decode. `clipName` defaults to the file's stem.
    static std::shared_ptr<VideoClip> Load(const std::filesystem::path& file,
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
