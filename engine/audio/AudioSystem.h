/// The sound module (engine.Get<AudioSystem>()): owns the backend, hands out voice ids,
/// applies the master mute and each frame advances the backend and the sources.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Service.h"
#include "engine/math/Vec.h"

namespace engine {

class AudioSource;

class AudioSystem : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Audio;

    /// Starts with a NullAudioBackend; the app swaps in a real one when the device opens.
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// Replaces the backend (null puts back a NullAudioBackend). Voices of the old backend
    /// stop and their ids stay dead, so a source holding one cannot touch a new voice.
    void SetBackend(std::unique_ptr<AudioBackend> value);
    AudioBackend& Backend() { return *backend; }

    /// Plays `clip` once for a sound happening at `position`; returns the voice id, 0 for a
    /// null clip. Heard flat: the camera rides with the runner, so world sounds are close.
    int PlayAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume = 1);

    /// Voice ids here are the system's own: never reused, unlike a backend's channels.
    /// `volume` is 0..1 before the master mute; returns 0 when nothing plays.
    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    bool IsPlaying(int voice) const;

    /// Silences every voice, now and later ones, keeping their own volumes for unmuting.
    void SetMasterMuted(bool muted);
    bool MasterMuted() const { return masterMuted; }

    void OnStep(FrameStep step) override;

private:
    friend class AudioSource;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    struct Voice {
        int backendId = 0;
        float volume = 0;
    };

    std::unique_ptr<AudioBackend> backend;
    std::unordered_map<int, Voice> voices;
    std::vector<AudioSource*> sources;  // enabled ones, registered while enabled
    int nextVoice = 1;
    bool masterMuted = false;
};

}  // namespace engine
