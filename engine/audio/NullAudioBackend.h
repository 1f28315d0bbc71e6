/// A silent backend for tests and machines without sound: records every call and keeps
/// voices "playing" for their clip's length on its own clock, which only Update advances.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string op;    // "play", "stop" or "volume"
        std::string clip;  // the voice's clip name; empty when unknown
        float volume = 0;  // as asked, before clamping
        bool loop = false;
        int voice = 0;  // for "play", the id returned (0 when it could not play)
    };

    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Update(double realDelta) override;

    const std::vector<Call>& Calls() const { return calls; }
    void ClearCalls() { calls.clear(); }
    /// The volume the voice plays at now (clamped to 0..1); 0 for a voice that is not playing.
    float VolumeOf(int voice) const;

private:
    struct Voice {
        std::string clip;
        double sampleCount = 0;
        int sampleRate = 0;
        double played = 0;  // seconds
        float volume = 0;
        bool loop = false;
    };
    static bool Finished(const Voice& v);

    std::vector<Call> calls;
    std::map<int, Voice> voices;
    int nextVoice = 1;
};

}  // namespace engine
