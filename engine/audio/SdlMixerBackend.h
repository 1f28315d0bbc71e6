/// Real sound output through SDL_mixer: each clip becomes a mixer chunk once, each voice is a
/// mixer channel. Only one can be open at a time, since the mixer is process-wide.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    static constexpr int CHANNELS = 32;

    /// Opens the default audio device; nullptr with a warning when it cannot (no device, or
    /// one is already open), in which case the caller keeps the null backend.
    static std::unique_ptr<SdlMixerBackend> Open();
    /// Halts every voice and closes the mixer and SDL's audio.
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;

    /// 0 as well when all CHANNELS are busy. The clip's samples are converted on its first
    /// play; changing them afterwards is not heard.
    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    /// Frees the chunks of clips that no longer exist once they have stopped playing.
    void Update(double realDelta) override;

private:
    SdlMixerBackend() = default;

    struct CachedChunk {
        std::weak_ptr<AudioClip> clip;  // tells a freed clip from a new one at its address
        Mix_Chunk* chunk = nullptr;     // null when the clip could not be converted
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    int ChannelOf(int voice) const;
    bool ChunkPlaying(const Mix_Chunk* chunk) const;

    std::unordered_map<const AudioClip*, CachedChunk> chunks;
    std::vector<int> channelVoice;  // the voice id on each channel, 0 for none
    int nextVoice = 1;
};

}  // namespace engine
