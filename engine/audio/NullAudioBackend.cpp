/*
 * Logs playback requests and keeps a table of simulated voices, so playback can be checked without
 * a device. Play adds a voice to the table, Update ages the voices and drops finished ones, and
 * the queries read the same table.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

namespace engine {

namespace {
// NaN fails this comparison and becomes 0 instead of passing through std::min.
float Clamp01(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}
}  // namespace

// A looping voice never finishes, so it stays until Stop. A 100-sample clip at 100 Hz counts as
// over from 0.995 s.
bool NullAudioBackend::Finished(const Voice& v) {
    // Counted in whole samples, so a clip of N frames' length ends on frame N even though the
    // summed frame deltas land a hair below or above it.
    return !v.loop && v.played * v.sampleRate >= v.sampleCount - 0.5;
}

int NullAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    Call call{"play", clip ? clip->name : std::string{}, volume, loop, 0};
    // A missing or empty clip is still logged, but uses up no id and leaves voice at 0.
    if (clip && clip->Length() > 0) {
        call.voice = nextVoice++;
        voices[call.voice] = Voice{clip->name,       static_cast<double>(clip->samples.size()),
                                   clip->sampleRate, 0,
                                   Clamp01(volume),  loop};
    }
    calls.push_back(call);
    return call.voice;
}

void NullAudioBackend::Stop(int voice) {
    auto it = voices.find(voice);
    // Logged before the erase, because the clip name is read from the voice.
    calls.push_back(
        {"stop", it != voices.end() ? it->second.clip : std::string{}, 0, false, voice});
    if (it != voices.end()) voices.erase(it);
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    auto it = voices.find(voice);
    calls.push_back(
        {"volume", it != voices.end() ? it->second.clip : std::string{}, volume, false, voice});
    if (it != voices.end()) it->second.volume = Clamp01(volume);
}

bool NullAudioBackend::IsPlaying(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && !Finished(it->second);
}

float NullAudioBackend::VolumeOf(int voice) const {
    return IsPlaying(voice) ? voices.at(voice).volume : 0.0f;
}

void NullAudioBackend::Update(double realDelta) {
    for (auto it = voices.begin(); it != voices.end();) {
        // A negative delta counts as 0, so a voice's clock cannot run backwards.
        it->second.played += std::max(0.0, realDelta);
        it = Finished(it->second) ? voices.erase(it) : std::next(it);
    }
}

}  // namespace engine
