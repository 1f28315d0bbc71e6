/// Decodes the first sound track of a video file into an in-memory clip in the mixer's
/// format (mono, 16-bit, AudioClip::DEFAULT_SAMPLE_RATE), so an AudioSource can play it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

/// nullptr with `error` set when the file cannot be read or has no decodable sound track.
std::shared_ptr<AudioClip> DecodeVideoSound(const std::filesystem::path& path, std::string name,
                                            std::string& error);

}  // namespace engine
