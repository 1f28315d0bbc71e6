/*
 * Starts and follows the sounds of one scene object through voice ids handed out by AudioSystem.
 * While enabled the source is registered there, and the system's per-frame Tick runs delayed
 * plays, forgets ended voices and passes on volume changes. Voice 0 means none. Play, PlayDelayed
 * and Stop set startHandled, which keeps playOnStart from acting afterwards.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Frame deltas summed in doubles land a hair off the requested delay.
constexpr double DELAY_EPSILON = 1e-9;
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      playOnStart(other.playOnStart),
      volume(other.volume) {}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource: ") + what + " ignored on a disabled or inactive source");
    return false;
}

AudioSystem* AudioSource::FindSystem() const {
    // Nothing can have played before the source was attached to an object.
    if (voice == 0 && oneShots.empty()) return nullptr;
    return GetEngine().Find<AudioSystem>();
}

float AudioSource::VolumeFor(float scale) const {
    const float v = volume * scale;
    return mute || !(v > 0) ? 0.0f : std::min(v, 1.0f);  // NaN counts as silent
}

void AudioSource::Play() {
    // Set before the checks, so even a refused call uses up playOnStart.
    startHandled = true;
    delayLeft = -1;
    if (!clip || !CanPlay("Play")) return;
    AudioSystem& audio = GetEngine().Get<AudioSystem>();
    // Without this the old main voice would sound on with its id lost.
    audio.Stop(voice);
    appliedVolume = VolumeFor(1);
    voice = audio.Play(clip, appliedVolume, loop);
}

void AudioSource::PlayDelayed(float seconds) {
    startHandled = true;
    if (!CanPlay("PlayDelayed")) return;
    if (seconds <= 0) {
        Play();
        return;
    }
    delayLeft = seconds;
}

void AudioSource::Stop() {
    startHandled = true;
    StopVoices();
}

void AudioSource::StopVoices() {
    delayLeft = -1;
    if (AudioSystem* audio = FindSystem()) {
        audio->Stop(voice);
        for (const OneShot& shot : oneShots) audio->Stop(shot.voice);
    }
    voice = 0;
    oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = FindSystem();
    if (!audio) return false;
    return audio->IsPlaying(voice) ||
           std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& shot) { return audio->IsPlaying(shot.voice); });
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (!shot || !CanPlay("PlayOneShot")) return;
    int id = GetEngine().Get<AudioSystem>().Play(shot, VolumeFor(volumeScale), false);
    // The scale is kept so a later volume or mute change can work out this shot's own volume
    // again.
    if (id != 0) oneShots.push_back({id, volumeScale});
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (AudioSystem* audio = FindSystem()) ApplyVolume(*audio);
}

void AudioSource::ApplyVolume(AudioSystem& audio) {
    appliedVolume = VolumeFor(1);
    audio.SetVolume(voice, appliedVolume);
    for (const OneShot& shot : oneShots) audio.SetVolume(shot.voice, VolumeFor(shot.scale));
}

void AudioSource::Tick(AudioSystem& audio, double realDelta) {
    if (delayLeft >= 0) {
        delayLeft -= realDelta;
        // A 0.5 s delay with frames of 0.25 s is due in the second Tick.
        if (delayLeft <= DELAY_EPSILON) {
            delayLeft = -1;
            Play();
        }
    }
    // Ended shots are dropped so the list does not grow with each one played.
    std::erase_if(oneShots, [&](const OneShot& shot) { return !audio.IsPlaying(shot.voice); });
    if (voice != 0 && !audio.IsPlaying(voice)) voice = 0;
    // ApplyVolume updates appliedVolume even when only one-shots sound, so a change is passed on
    // once, not every frame.
    if (VolumeFor(1) != appliedVolume && (voice != 0 || !oneShots.empty())) ApplyVolume(audio);
}

void AudioSource::OnEnabled() {
    GetEngine().Get<AudioSystem>().Register(*this);
    // Without a clip startHandled stays false, which leaves OnFirstFrame its turn.
    if (!startHandled && playOnStart && clip) Play();
}

void AudioSource::OnFirstFrame() {
    if (!startHandled && playOnStart && clip) Play();
    // Set even without a clip, so one assigned later does not start by itself.
    startHandled = true;
}

void AudioSource::OnDisabled() {
    // Stop() would set startHandled; a source disabled before it has played must still play on
    // start when enabled again.
    StopVoices();
    if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->Unregister(*this);
}

void AudioSource::OnDestroyed() {
    StopVoices();
}

}  // namespace engine
