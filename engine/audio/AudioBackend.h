/// What actually makes sound: plays clips on numbered voices. AudioSystem owns one.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend();

    /// Starts `clip` at `volume` (0..1, clamped); returns a voice id > 0 that is never reused
    /// while the backend lives, or 0 when it cannot play (no clip, an empty clip, no free
    /// voice).
    virtual int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
    /// Ignores ids that already ended or never existed.
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    /// Whether the voice is still sounding; false once it ended or was stopped.
    virtual bool IsPlaying(int voice) const = 0;
    /// Called once per frame with the frame's real seconds.
    virtual void Update([[maybe_unused]] double realDelta) {}
};

}  // namespace engine
