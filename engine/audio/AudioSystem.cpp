/*
 * Maps the voice ids given to callers onto the backend's own ids and keeps each voice's wanted
 * volume beside them. Sources are listed while enabled and ticked once a frame. An id without an
 * entry in the map, such as 0 or an ended voice, is ignored by Stop and SetVolume and reads as not
 * playing.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine)
    : Service(engine), backend(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> value) {
    for (const auto& [id, voice] : voices) backend->Stop(voice.backendId);
    // nextVoice is not reset, so ids from the old backend match no later voice.
    voices.clear();
    backend = value ? std::move(value) : std::make_unique<NullAudioBackend>();
}

int AudioSystem::PlayAtPoint(const std::shared_ptr<AudioClip>& clip, [[maybe_unused]] Vec3 position,
                             float volume) {
    return Play(clip, volume, false);
}

int AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip) return 0;
    int backendId = backend->Play(clip, masterMuted ? 0 : volume, loop);
    if (backendId == 0) return 0;
    int id = nextVoice++;
    // Stores the volume asked for, not the 0 sent while muted, so unmuting can restore it.
    voices[id] = Voice{backendId, volume};
    return id;
}

void AudioSystem::Stop(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    backend->Stop(it->second.backendId);
    voices.erase(it);
}

void AudioSystem::SetVolume(int voice, float volume) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    it->second.volume = volume;
    // While muted the volume is only stored; SetMasterMuted(false) sends it.
    if (!masterMuted) backend->SetVolume(it->second.backendId, volume);
}

bool AudioSystem::IsPlaying(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && backend->IsPlaying(it->second.backendId);
}

void AudioSystem::SetMasterMuted(bool muted) {
    if (muted == masterMuted) return;
    masterMuted = muted;
    for (const auto& [id, voice] : voices) {
        backend->SetVolume(voice.backendId, muted ? 0 : voice.volume);
    }
}

void AudioSystem::OnStep(FrameStep step) {
    if (step != FrameStep::Async) return;
    const double realDelta = engine.time.realDelta;
    backend->Update(realDelta);
    // The backend has advanced by now and ended voices go before the sources tick, so each Tick
    // sees this frame's state.
    std::erase_if(voices,
                  [&](const auto& entry) { return !backend->IsPlaying(entry.second.backendId); });
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Tick(*this, realDelta);
}

void AudioSystem::Register(AudioSource& source) {
    // A source listed twice would tick twice a frame and run its delay down at double speed.
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) {
        sources.push_back(&source);
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(sources, &source);
}

}  // namespace engine
