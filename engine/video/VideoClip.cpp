/*
 * Builds clips from the facts a decoder has read and decodes their sound when first asked. Load
 * opens a decoder just for those facts and lets it go on return, then shares FromDecoder with
 * callers that keep theirs open.
 */
#include "engine/video/VideoClip.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoSound.h"

namespace engine {

std::shared_ptr<VideoClip> VideoClip::Load(const std::filesystem::path& file,
                                           std::string clipName) {
    std::string error;
    std::unique_ptr<VideoDecoder> probe = VideoDecoder::Open(file, error);
    if (!probe) {
        Log::Error("VideoClip: " + error);
        return nullptr;
    }
    return FromDecoder(*probe, file, std::move(clipName));
}

std::shared_ptr<VideoClip> VideoClip::FromDecoder(const VideoDecoder& decoder,
                                                  const std::filesystem::path& file,
                                                  std::string clipName) {
    auto clip = std::make_shared<VideoClip>();
    clip->name = clipName.empty() ? file.stem().string() : std::move(clipName);
    clip->path = file;
    // Assigns only the VideoInfo base, so name and path stay as set above.
    static_cast<VideoInfo&>(*clip) = decoder.Info();
    return clip;
}

std::shared_ptr<AudioClip> VideoClip::Sound() const {
    if (soundTried || !hasSound) return sound;
    // Set before decoding, so a failure is remembered too: later calls return the null pointer
    // without trying again.
    soundTried = true;
    std::string error;
    sound = DecodeVideoSound(path, name + " (sound)", error);
    if (!sound) Log::Warning("VideoClip: " + error + "; playing without sound");
    return sound;
}

}  // namespace engine
